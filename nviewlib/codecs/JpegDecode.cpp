// JPEG through libjpeg-turbo's classic API, decoded straight into the canvas
// rows as BGR.
//
// libjpeg's errors come back as statuses through the one boundary of
// LibjpegBoundary.h; the functions its jump crosses hold only trivially
// destructible locals, so skipping their frames is well defined.
//
// Choices:
// - A file that ends early decodes as far as its data go; libjpeg fills the
//   rest (mid grey for a sequential file, the coarser picture for a
//   progressive one), as djpeg and browsers show it. A file that ends before
//   its first scan, or whose first scan carries no data at all (the end, or
//   a marker, right after the scan's header), is refused as truncated: not
//   a row of it could be decoded, and the whole picture would be made up.
// - CMYK and YCCK are decoded to CMYK and turned into RGB without a colour
//   profile, R = C * K / 255 and so on, on the stored values, which CMYK JPEG
//   writers (Adobe's first) store inverted. That holds with or without an
//   Adobe APP14 marker, as djpeg, Pillow and ImageMagick read them: a damaged
//   marker must not turn a picture into its negative.
// - Progressive files are capped at kMaxScans scans and libjpeg's own memory
//   (the coefficient buffer of a multi-scan file) at kMaxCodecMemory: a small
//   file can otherwise ask for minutes of work or gigabytes of memory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>

#include "Decoder.h"
#include "JpegMarkers.h"
#include "LibjpegBoundary.h"

namespace nv {
namespace {

constexpr int kMaxScans = 1000;
constexpr long kMaxCodecMemory = 512L * 1024 * 1024;  // fits a 32-bit long
constexpr int kRowsPerRead = 16;

struct JpegSession {
  jpeg_decompress_struct cinfo{};
  libjpeg::ErrorManager errors;
  jpeg_progress_mgr progress{};
};

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor == FALSE) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    libjpeg::Fail(cinfo, Status::Unsupported);
  }
}

bool StartsWith(const jpeg_marker_struct* marker, const char* prefix, std::size_t length) {
  return marker->data_length >= length && std::memcmp(marker->data, prefix, length) == 0;
}

void CopyMarkers(const jpeg_decompress_struct& cinfo, JpegMarkers& markers) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && StartsWith(m, "Exif\0\0", 6)) {
      markers.exif.emplace_back(m->data, m->data + m->data_length);
    } else if (m->marker == JPEG_APP0 + 2 && StartsWith(m, "ICC_PROFILE\0", 12)) {
      markers.icc.emplace_back(m->data, m->data + m->data_length);
    }
  }
}

// Whether the first scan has any Huffman-coded data after its header, where
// jpeg_read_header leaves the source: its end, or a marker other than a
// restart, says none (every Huffman-coded block takes at least one bit).
bool FirstScanHasData(const jpeg_source_mgr& source) {
  if (source.bytes_in_buffer == 0) return false;
  if (source.next_input_byte[0] != 0xFF) return true;
  if (source.bytes_in_buffer < 2) return false;
  const std::uint8_t next = source.next_input_byte[1];
  return next == 0x00 || (next >= 0xD0 && next <= 0xD7);  // a stuffed byte, a restart
}

// The canvas comes unfilled: libjpeg makes up every row that the data lack,
// and should it ever stop early, the rows it did not give are made white.
void WhitenRowsFrom(j_decompress_ptr cinfo, Canvas& canvas) {
  reinterpret_cast<libjpeg::ErrorManager*>(cinfo->err)->dataBrokeOff = true;
  const std::size_t rowBytes = std::size_t{cinfo->output_width} * 3;
  for (JDIMENSION y = cinfo->output_scanline; y < cinfo->output_height; ++y)
    std::memset(canvas.Row(static_cast<int>(y)), 0xFF, rowBytes);
}

void ReadBgrRows(j_decompress_ptr cinfo, Canvas& canvas) {
  JSAMPROW rows[kRowsPerRead];
  const int height = static_cast<int>(cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int first = static_cast<int>(cinfo->output_scanline);
    const int count = height - first < kRowsPerRead ? height - first : kRowsPerRead;
    for (int i = 0; i < count; ++i) rows[i] = canvas.Row(first + i);
    if (jpeg_read_scanlines(cinfo, rows, static_cast<JDIMENSION>(count)) == 0) return WhitenRowsFrom(cinfo, canvas);
  }
}

// a * b / 255, rounded half up (as djpeg converts CMYK).
inline std::uint8_t Multiply(unsigned a, unsigned b) { return static_cast<std::uint8_t>((2u * a * b + 255u) / 510u); }

void ReadCmykRows(j_decompress_ptr cinfo, Canvas& canvas) {
  const JDIMENSION width = cinfo->output_width;
  // In libjpeg's pool: freed with the decompressor, also after an error jump.
  JSAMPARRAY scratch = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, width * 4, 1);
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    if (jpeg_read_scanlines(cinfo, scratch, 1) == 0) return WhitenRowsFrom(cinfo, canvas);
    const JSAMPLE* in = scratch[0];
    std::uint8_t* out = canvas.Row(y);
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 3) {
      const unsigned k = in[3];
      out[0] = Multiply(in[2], k);
      out[1] = Multiply(in[1], k);
      out[2] = Multiply(in[0], k);
    }
  }
}

// Everything that can end in an error jump. Only trivially destructible
// locals here and below.
Status DecodeInSession(JpegSession& session, std::span<const std::uint8_t> data, Canvas& canvas, JpegMarkers* markers) {
  j_decompress_ptr cinfo = &session.cinfo;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxCodecMemory;
  cinfo->progress = &session.progress;
  jpeg_mem_src(cinfo, data.data(), static_cast<unsigned long>(data.size()));
  if (markers != nullptr) {
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  }
  jpeg_read_header(cinfo, TRUE);
  // (An arithmetic-coded scan of nothing but zeroes may rightly be empty.)
  if (cinfo->arith_code == FALSE && !FirstScanHasData(*cinfo->src)) return Status::Truncated;

  bool cmyk = false;
  switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      cinfo->out_color_space = JCS_EXT_BGR;  // the canvas's own layout
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo->out_color_space = JCS_CMYK;
      cmyk = true;
      break;
    default:
      return Status::Unsupported;
  }
  jpeg_calc_output_dimensions(cinfo);
  if (cinfo->output_components != (cmyk ? 4 : 3)) return Status::Unsupported;
  const Status allocated =
      canvas.AllocateUnfilled(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height));
  if (allocated != Status::Ok) return allocated;
  if (markers != nullptr) CopyMarkers(*cinfo, *markers);

  jpeg_start_decompress(cinfo);
  if (cmyk) {
    ReadCmykRows(cinfo, canvas);
  } else {
    ReadBgrRows(cinfo, canvas);
  }
  // No jpeg_finish_decompress: whatever follows the last scan is not needed.
  return reinterpret_cast<const libjpeg::ErrorManager*>(cinfo->err)->dataBrokeOff ? Status::Incomplete : Status::Ok;
}

struct SessionEnd {
  JpegSession& session;
  explicit SessionEnd(JpegSession& ended) : session(ended) {}
  SessionEnd(const SessionEnd&) = delete;  // one destroy per session
  SessionEnd& operator=(const SessionEnd&) = delete;
  ~SessionEnd() { jpeg_destroy_decompress(&session.cinfo); }  // safe on a struct never created
};

}  // namespace

// The start-of-image marker alone: the decoder skips junk after it, as
// djpeg does, and no TGA can start so (its second byte is 0 or 1).
bool SniffJpeg(std::span<const std::uint8_t> data) { return data.size() >= 2 && data[0] == 0xFF && data[1] == 0xD8; }

Status DecodeJpeg(std::span<const std::uint8_t> data, Canvas& canvas, JpegMarkers* markers, LargeBlockPool* blocks) {
  if (markers != nullptr) markers->Clear();
  // Only the start-of-image marker is required here: libjpeg, like djpeg,
  // skips junk between it and the first segment.
  if (data.size() < 2 || data[0] != 0xFF || data[1] != 0xD8) return Status::NotRecognised;

  JpegSession session{};
  libjpeg::Install(session.errors, session.cinfo, blocks);
  session.progress.progress_monitor = OnProgress;

  SessionEnd end{session};
  auto decode = [&] { return DecodeInSession(session, data, canvas, markers); };
  const Status status = libjpeg::Guarded(session.errors, decode);
  if (status != Status::Ok && markers != nullptr) markers->Clear();
  return status;
}

}  // namespace nv
