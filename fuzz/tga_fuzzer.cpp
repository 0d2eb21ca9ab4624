// libFuzzer target for the TGA decoder. Any bytes go in. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/Decoder.h"
#include "kit/exact_row_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  nv::test::ExactRowCanvas canvas({.maxPixels = 1'000'000});  // a megapixel keeps the runs fast
  const nv::Status status = nv::DecodeTga(bytes, canvas);
  // The canvas was allocated once at most, and no row written past its end.
  if (canvas.allocations > 1 || !canvas.PaddingIntact()) __builtin_trap();
  if (status != nv::Status::Ok) return 0;
  // An accepted picture was allocated, at the size its header declares.
  if (!canvas.Allocated() || size < 18) __builtin_trap();
  if (canvas.Width() != (data[12] | (data[13] << 8)) || canvas.Height() != (data[14] | (data[15] << 8))) {
    __builtin_trap();
  }
  return 0;
}
