// libFuzzer target for the BMP decoder. Any bytes go in; the canvas refuses
// pictures past a megapixel so that a run stays within memory, gives
// every row its own exact-size block so that ASan sees a write past a row's
// last pixel, and checks the decoder's side of the Canvas contract.
// Run with file arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/Decoder.h"
#include "kit/exact_row_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool claimed = nv::SniffBmp(bytes);
  nv::test::ExactRowCanvas canvas({.maxPixels = 1'000'000});  // a megapixel keeps the runs fast
  const nv::Status status = nv::DecodeBmp(bytes, canvas);
  // The canvas was allocated once at most, and no row written past its end.
  if (canvas.allocations > 1 || !canvas.PaddingIntact()) __builtin_trap();
  // A picture is only ever decoded into a canvas it allocated, and bytes the
  // sniffer does not claim are not decoded.
  if ((status == nv::Status::Ok || status == nv::Status::Incomplete) && !canvas.Allocated()) __builtin_trap();
  if (claimed == (status == nv::Status::NotRecognised)) __builtin_trap();
  return 0;
}
