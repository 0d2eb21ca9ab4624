#include "LibjpegBoundary.h"

#include <new>

#include "Cpu.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace nv::libjpeg {

namespace {

constexpr int kJpegLsFrame = 0xF7;  // SOF55: JPEG-LS, another standard

ErrorManager& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

// Errors that mean the same whichever way the data flow.
bool CommonStatus(int code, Status& status) {
  switch (code) {
    case JERR_OUT_OF_MEMORY:
      status = Status::OutOfMemory;
      return true;
    case JERR_NO_BACKING_STORE:  // past the memory libjpeg may use
      status = Status::TooLarge;
      return true;
    case JERR_IMAGE_TOO_BIG:  // a side past 65500
    case JERR_WIDTH_OVERFLOW:
      status = Status::TooWide;
      return true;
    case JERR_BAD_STATE:  // called in the wrong order: ours, never the file's
    case JERR_BAD_STRUCT_SIZE:
    case JERR_BAD_LIB_VERSION:
      status = Status::CodecFailure;
      return true;
    default:
      return false;
  }
}

Status DecoderStatus(const jpeg_decompress_struct& cinfo, bool sawEndOfData) {
  // Once libjpeg has run out of data and made up an end marker, whatever
  // fails next (no image, a frame header cut short, ...) fails for that.
  if (sawEndOfData) return Status::Truncated;
  const jpeg_error_mgr& err = *cinfo.err;
  if (Status common = Status::Ok; CommonStatus(err.msg_code, common)) return common;
  switch (err.msg_code) {
    case JERR_NO_SOI:
      return Status::NotRecognised;
    case JERR_INPUT_EMPTY:
    case JERR_INPUT_EOF:
      return Status::Truncated;
    case JERR_BAD_PRECISION:  // 12-bit samples
      return Status::DeepSamples;
    case JERR_ARITH_NOTIMPL:
    case JERR_SOF_UNSUPPORTED:  // lossless, hierarchical
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
      return Status::Unsupported;
    case JERR_EMPTY_IMAGE:  // height 0 alone means a DNL marker gives it later
      return cinfo.image_height == 0 && cinfo.image_width > 0 && cinfo.num_components > 0 ? Status::Unsupported
                                                                                          : Status::BadHeader;
    case JERR_BAD_SAMPLING:
    case JERR_BAD_COMPONENT_ID:
    case JERR_COMPONENT_COUNT:
      return Status::BadHeader;
    case JERR_UNKNOWN_MARKER:
      return err.msg_parm.i[0] == kJpegLsFrame ? Status::Unsupported : Status::BadData;
    default:
      return Status::BadData;
  }
}

Status WriterStatus(const jpeg_compress_struct& cinfo) {
  const int code = cinfo.err->msg_code;
  if (Status common = Status::Ok; CommonStatus(code, common)) return common;
  // The bytes could not be handed on: the file (or whatever takes them).
  if (code == JERR_FILE_WRITE) return Status::IoError;
  // The writer's input is our own canvas and settings, so anything else is
  // a fault on our side, not of the disk.
  return Status::CodecFailure;
}

[[noreturn]] void OnError(j_common_ptr cinfo) { Fail(cinfo, StatusOfError(cinfo)); }

void OnMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) ErrorsOf(cinfo).sawEndOfData = true;
  // The rest of the scan is made up: grey, or the blur of the scans before.
  if (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER) {
    ErrorsOf(cinfo).dataBrokeOff = true;
  }
  ++cinfo->err->num_warnings;
}

void OnOutputMessage(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* Prepare(ErrorManager& errors, LargeBlockPool* blocks) {
  // Before libjpeg's first SIMD question, so that the plain switch reaches
  // libjpeg too (Cpu.h).
  cpu::PlainForced();
  jpeg_error_mgr* pub = jpeg_std_error(&errors.pub);
  pub->error_exit = OnError;
  pub->emit_message = OnMessage;
  pub->output_message = OnOutputMessage;
  errors.failure = Status::Ok;
  errors.sawEndOfData = false;
  errors.dataBrokeOff = false;
  LendBlocks(errors, blocks);
  return pub;
}

const ErrorManager* OursOf(j_common_ptr cinfo) {
  if (cinfo->err == nullptr || cinfo->err->error_exit != OnError) return nullptr;
  return &ErrorsOf(cinfo);
}

Status StatusOfError(j_common_ptr cinfo) {
  if (cinfo->is_decompressor != FALSE) {
    return DecoderStatus(*reinterpret_cast<j_decompress_ptr>(cinfo), ErrorsOf(cinfo).sawEndOfData);
  }
  return WriterStatus(*reinterpret_cast<j_compress_ptr>(cinfo));
}

void Fail(j_common_ptr cinfo, Status status) {
  ErrorManager& errors = ErrorsOf(cinfo);
  errors.failure = status;
  std::longjmp(errors.escape, 1);
}

Status CallGuarded(ErrorManager& errors, Status (*body)(void* context), void* context) {
  try {
    if (setjmp(errors.escape) != 0) return errors.failure;
    return body(context);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace nv::libjpeg
