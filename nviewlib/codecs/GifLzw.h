#pragma once

// The LZW decompression of a GIF frame: from the codes of its data
// sub-blocks to palette indices, line by line in file order.

#include <cstddef>
#include <cstdint>
#include <span>

namespace nv {

class LargeBlockPool;

// Takes each line as soon as all its pixels are decoded; `pixels` holds the
// frame's width of indices and is valid only during the call.
class GifLineSink {
 public:
  virtual ~GifLineSink() = default;
  virtual void Line(std::size_t n, const std::uint8_t* pixels) = 0;
};

// How much of the latest output a frame larger than twice this keeps to copy
// strings from; older strings are rebuilt from the table.
inline constexpr std::size_t kGifLzwWindow = std::size_t{2} << 20;

// Decodes the codes in `blocks` (the frame's data sub-blocks, from the first
// one's length byte; the block terminator or the end of `blocks` ends them,
// a block cut by the end giving the bytes that are there) as a GIF LZW stream of minimum code size `minCodeSize`,
// handing `lines` lines of `width` indices to `sink`. Returns how many lines came out whole: `lines` unless the codes
// break or run out first. Damaged streams decode as giflib 5.2 decodes them, code for code, so that a picture looks the
// same whichever of the two reads it. The string buffer is a large block of `pool` (the heap's when null).
std::size_t DecodeGifLzw(int minCodeSize, std::span<const std::uint8_t> blocks, std::size_t width, std::size_t lines,
                         GifLineSink& sink, std::size_t window = kGifLzwWindow, LargeBlockPool* pool = nullptr);

}  // namespace nv
