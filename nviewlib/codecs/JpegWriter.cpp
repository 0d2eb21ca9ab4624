#include "JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE and size_t before it; jerror.h needs jpeglib.h.
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace nv {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} << 10;
constexpr int kRowsPerCall = 16;
// A marker's payload length field counts itself: 65535 - 2.
constexpr std::size_t kMaxMarkerPayload = 65533;

// libjpeg's own error_exit ends the process. Ours records what went wrong and
// jumps back to EncodeJpeg, which is the only place that calls setjmp.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  Status status;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  errors->status = cinfo->err->msg_code == JERR_OUT_OF_MEMORY ? Status::OutOfMemory : Status::IoError;
  std::longjmp(errors->jump, 1);
}

// A library inside someone else's program prints nothing.
void IgnoreMessage(j_common_ptr) {}

struct Destination {
  jpeg_destination_mgr pub;
  const ByteSink* sink;
  std::uint8_t* buffer;
};

void InitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  // libjpeg asks for the whole buffer to be taken, whatever free_in_buffer says.
  if (!(*dest->sink)(dest->buffer, kBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  const std::size_t used = kBufferSize - dest->pub.free_in_buffer;
  if (used > 0 && !(*dest->sink)(dest->buffer, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

void WriteMarkers(j_compress_ptr cinfo, const JpegMarkers& markers) {
  for (const auto& exif : markers.exif) {
    if (exif.size() <= kMaxMarkerPayload)
      jpeg_write_marker(cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  for (const auto& icc : markers.icc) {
    if (icc.size() <= kMaxMarkerPayload)
      jpeg_write_marker(cinfo, JPEG_APP0 + 2, icc.data(), static_cast<unsigned>(icc.size()));
  }
}

void SetParameters(j_compress_ptr cinfo, int quality) {
  cinfo->in_color_space = JCS_EXT_BGR;
  cinfo->input_components = 3;
  jpeg_set_defaults(cinfo);                // YCbCr, JFIF header, sequential (baseline) scan
  jpeg_set_quality(cinfo, quality, TRUE);  // TRUE: 8-bit tables, as baseline requires
  cinfo->optimize_coding = TRUE;
  const int luma_factor = quality >= kFullChromaQuality ? 1 : 2;
  cinfo->comp_info[0].h_samp_factor = luma_factor;
  cinfo->comp_info[0].v_samp_factor = luma_factor;
  for (int c = 1; c < 3; ++c) {
    cinfo->comp_info[c].h_samp_factor = 1;
    cinfo->comp_info[c].v_samp_factor = 1;
  }
}

}  // namespace

int ClampJpegQuality(int quality) { return std::clamp(quality, kMinJpegQuality, kMaxJpegQuality); }

Status EncodeJpeg(Canvas& canvas, int quality, const JpegMarkers* markers, const ByteSink& sink) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  if (width <= 0 || height <= 0) return Status::NoPicture;
  std::vector<std::uint8_t> buffer(kBufferSize);

  jpeg_compress_struct cinfo{};
  ErrorManager errors{};
  Destination dest{};
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = ErrorExit;
  errors.pub.output_message = IgnoreMessage;
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  dest.sink = &sink;
  dest.buffer = buffer.data();

  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    return errors.status;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &dest.pub;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  SetParameters(&cinfo, ClampJpegQuality(quality));
  jpeg_start_compress(&cinfo, TRUE);
  if (markers) WriteMarkers(&cinfo, *markers);

  JSAMPROW rows[kRowsPerCall];
  while (cinfo.next_scanline < cinfo.image_height) {
    const int first = static_cast<int>(cinfo.next_scanline);
    const int count = std::min(kRowsPerCall, height - first);
    for (int i = 0; i < count; ++i) rows[i] = canvas.Row(first + i);
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return Status::Ok;
}

}  // namespace nv
