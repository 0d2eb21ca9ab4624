// libFuzzer target for the GIF decoder. Any bytes go in; the decode must end
// with a status, never outside the data or the canvas rows. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/Decoder.h"
#include "kit/exact_row_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  nv::test::ExactRowCanvas canvas({.maxPixels = 4'000'000});
  const nv::Status status = nv::DecodeGif(bytes, canvas);
  // The canvas was allocated once at most, and no row written past its end.
  if (canvas.allocations > 1 || !canvas.PaddingIntact()) __builtin_trap();
  // A picture is only ever decoded into a canvas it allocated, and bytes the
  // sniffer does not claim are not decoded.
  if ((status == nv::Status::Ok || status == nv::Status::Incomplete) && !canvas.Allocated()) __builtin_trap();
  if (nv::SniffGif(bytes) == (status == nv::Status::NotRecognised)) __builtin_trap();
  return 0;
}
