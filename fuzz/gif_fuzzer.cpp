// libFuzzer target for the GIF decoder. Any bytes go in; the decode must end
// with a status, never outside the data or the canvas rows. Run with file
// arguments, it replays them (the regression files).

#include <cstddef>
#include <cstdint>
#include <span>

#include "ExactRowCanvas.h"
#include "codecs/Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  fuzz::ExactRowCanvas canvas;
  const nv::Status status = nv::DecodeGif(bytes, canvas);
  // A picture is only ever decoded into a canvas it allocated, and bytes the
  // sniffer does not claim are not decoded.
  if ((status == nv::Status::Ok || status == nv::Status::Incomplete) && !canvas.Allocated()) __builtin_trap();
  if (nv::SniffGif(bytes) == (status == nv::Status::NotRecognised)) __builtin_trap();
  return 0;
}
