// libFuzzer target for the PCX decoder. Any bytes go in. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/Decoder.h"
#include "kit/exact_row_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool claimed = nv::SniffPcx(bytes);
  nv::test::ExactRowCanvas canvas({.maxPixels = 4'000'000});
  const nv::Status status = nv::DecodePcx(bytes, canvas);
  // The canvas was allocated once at most, and no row written past its end.
  if (canvas.allocations > 1 || !canvas.PaddingIntact()) __builtin_trap();
  // Bytes the sniffer does not claim are not decoded, and those it claims are
  // never called unrecognised.
  if (claimed == (status == nv::Status::NotRecognised)) __builtin_trap();
  if (status != nv::Status::Ok && status != nv::Status::Incomplete) return 0;
  // An accepted picture was allocated, at the size of its window.
  const int width = (data[8] | (data[9] << 8)) - (data[4] | (data[5] << 8)) + 1;
  const int height = (data[10] | (data[11] << 8)) - (data[6] | (data[7] << 8)) + 1;
  if (!canvas.Allocated() || canvas.Width() != width || canvas.Height() != height) __builtin_trap();
  return 0;
}
