#include "JpegWriter.h"

#include <algorithm>
#include <new>
#include <vector>

#include "HuffmanStatistics.h"
#include "LibjpegBoundary.h"

// clang-format off
#include <jerror.h>
// clang-format on

namespace nv {

namespace {

constexpr std::size_t kBufferSize = std::size_t{64} << 10;
constexpr int kRowsPerCall = 16;
// A marker's payload length field counts itself: 65535 - 2.
constexpr std::size_t kMaxMarkerPayload = 65533;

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

// Hands bytes to the sink. It runs inside libjpeg, which an exception must not
// cross: one thrown by the sink ends the encoding as a failed write would.
void Deliver(j_compress_ptr cinfo, const std::uint8_t* bytes, std::size_t size) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  bool taken = false;
  bool outOfMemory = false;
  try {
    taken = (*dest->sink)(bytes, size);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (...) {
    taken = false;
  }
  // Jumps only after the handler has ended.
  if (outOfMemory) libjpeg::Fail(reinterpret_cast<j_common_ptr>(cinfo), Status::OutOfMemory);
  if (!taken) ERREXIT(cinfo, JERR_FILE_WRITE);
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  // libjpeg asks for the whole buffer to be taken, whatever free_in_buffer says.
  Deliver(cinfo, dest->buffer, kBufferSize);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kBufferSize;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
  const std::size_t used = kBufferSize - dest->pub.free_in_buffer;
  if (used > 0) Deliver(cinfo, dest->buffer, used);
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
  libjpeg::ErrorManager errors;
  Destination dest{};
  libjpeg::Install(errors, cinfo);
  dest.pub.init_destination = InitDestination;
  dest.pub.empty_output_buffer = EmptyOutputBuffer;
  dest.pub.term_destination = TermDestination;
  dest.sink = &sink;
  dest.buffer = buffer.data();

  SymbolCounts counts{};

  // Only trivially destructible locals from here into libjpeg.
  auto encode = [&] {
    jpeg_create_compress(&cinfo);
    cinfo.dest = &dest.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    SetParameters(&cinfo, ClampJpegQuality(quality));
    jpeg_start_compress(&cinfo, TRUE);
    CountSymbolsOurselves(&cinfo, counts);
    if (markers) WriteMarkers(&cinfo, *markers);
    JSAMPROW rows[kRowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
      const int first = static_cast<int>(cinfo.next_scanline);
      const int count = std::min(kRowsPerCall, height - first);
      for (int i = 0; i < count; ++i) rows[i] = canvas.Row(first + i);
      jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    return Status::Ok;
  };
  const Status status = libjpeg::Guarded(errors, encode);
  jpeg_destroy_compress(&cinfo);  // safe on a struct never created
  return status;
}

}  // namespace nv