#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Palette.h"
#include "Status.h"

namespace nv::bmp {

// How the pixel data are stored, settled from compression and bit count.
enum class Encoding {
  Rgb,        // uncompressed: palette indices, 16-bit 5-5-5, 24-bit BGR or 32-bit BGRX
  Bitfields,  // uncompressed 16/24/32-bit pixels with explicit channel masks
  Rle8,
  Rle4,
  Rle24,  // OS/2 2.x run-length 24-bit
};

// Everything the pixel decoders need, checked: width and height are positive,
// the bit count is one we decode, the masks and palette are read.
struct BmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, always positive; `topDown` holds the order
  bool topDown = false;
  int bitCount = 0;
  Encoding encoding = Encoding::Rgb;
  // Red, green, blue, alpha. For 16 and 32-bit Rgb they hold the fixed layouts,
  // so both uncompressed true-colour paths read them.
  std::array<std::uint32_t, 4> masks{};
  // Entries past the file's palette stay black.
  Palette palette;
  int paletteSize = 0;
  // Start of the pixel data in the span; may equal or pass its end for a
  // truncated file.
  std::size_t pixelOffset = 0;
};

// Reads the file header (or none, for a bare .dib), the info header, the
// channel masks and the palette. Returns NotRecognised for data that are no
// bitmap at all, BadHeader for impossible fields, Unsupported for valid
// variants we do not decode (embedded JPEG/PNG, Huffman 1D, 64-bit).
Status ParseBmpHeader(std::span<const std::uint8_t> data, BmpHeader& header);

// A bitmap info header without the file header in front, as a .dib or the
// clipboard holds it. Strict enough that other formats' bytes do not pass:
// known header size, one plane, a real bit count, a compression that fits it.
bool IsBareDibHeader(std::span<const std::uint8_t> data);

// Bytes per stored row, padded to 4 bytes. Width is at most 2^31 and the bit
// count at most 32, so this cannot overflow.
inline std::uint64_t StoredRowBytes(const BmpHeader& header) {
  return (static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.bitCount) + 31) / 32 * 4;
}

}  // namespace nv::bmp
