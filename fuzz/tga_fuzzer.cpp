// libFuzzer target for the TGA decoder. Any bytes go in. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "ExactRowCanvas.h"
#include "codecs/Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  fuzz::ExactRowCanvas canvas(1'000'000);  // a megapixel keeps the runs fast
  const nv::Status status = nv::DecodeTga(bytes, canvas);
  if (status != nv::Status::Ok) return 0;
  // An accepted picture was allocated, at the size its header declares.
  if (!canvas.Allocated() || size < 18) __builtin_trap();
  if (canvas.Width() != (data[12] | (data[13] << 8)) || canvas.Height() != (data[14] | (data[15] << 8))) {
    __builtin_trap();
  }
  return 0;
}
