// libFuzzer target for the JPEG decoder, metadata included. Any bytes go in;
// the decode must end with a status (libjpeg's errors come back, they never
// end the process), never outside the data or the canvas rows. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/Decoder.h"
#include "codecs/JpegMarkers.h"
#include "kit/exact_row_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  nv::test::ExactRowCanvas canvas({.maxPixels = 4'000'000});
  nv::JpegMarkers markers;
  const nv::Status status = nv::DecodeJpeg(bytes, canvas, &markers);
  // The canvas was allocated once at most, and no row written past its end.
  if (canvas.allocations > 1 || !canvas.PaddingIntact()) __builtin_trap();
  const bool picture = status == nv::Status::Ok || status == nv::Status::Incomplete;
  if (picture && !canvas.Allocated()) __builtin_trap();
  // A failed decode hands back no metadata, and what it hands back is what it claims.
  if (!picture && !markers.Empty()) __builtin_trap();
  for (const auto& segment : markers.exif) {
    if (segment.size() < 6 || segment[0] != 'E') __builtin_trap();
  }
  for (const auto& segment : markers.icc) {
    if (segment.size() < 12 || segment[0] != 'I') __builtin_trap();
  }
  return 0;
}
