#pragma once

#include <cstdint>
#include <span>

#include "codecs/Decoder.h"

namespace nv::test {

// DecodeGif as it was with giflib's DGifGetLine decoding the pixels.
Status DecodeGifThroughGiflibLines(std::span<const std::uint8_t> data, Canvas& canvas);

}  // namespace nv::test
