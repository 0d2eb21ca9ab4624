#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nv {

// A colour in the canvas's byte order.
using Bgr = std::array<std::uint8_t, 3>;

// The colours of an indexed picture, one for every 8-bit index: the entries a
// file does not give stay black, so an index its palette does not cover shows
// black and a lookup needs no range check.
class Palette {
 public:
  static constexpr int kSize = 256;

  // Index i is the grey of level i: an 8-bit picture without colours of its own.
  static Palette Greys() {
    Palette greys;
    for (int i = 0; i < kSize; ++i) {
      const auto level = static_cast<std::uint8_t>(i);
      greys.entries_[static_cast<std::size_t>(i)] = {level, level, level};
    }
    return greys;
  }

  void Set(std::uint8_t index, const Bgr& colour) { entries_[index] = colour; }
  const Bgr& operator[](std::uint8_t index) const { return entries_[index]; }
  // Writes colour `index` as the canvas pixel at `bgr`.
  void Put(std::uint8_t* bgr, std::uint8_t index) const { std::memcpy(bgr, entries_[index].data(), 3); }

 private:
  std::array<Bgr, kSize> entries_{};
};

// A colour as a little-endian word, blue in the low byte: one four-byte
// store writes a canvas pixel and the first byte of the next.
static_assert(std::endian::native == std::endian::little);
using PixelWord = std::uint32_t;

inline PixelWord ToPixelWord(const Bgr& colour) {
  return PixelWord{colour[0]} | (PixelWord{colour[1]} << 8) | (PixelWord{colour[2]} << 16);
}

// Writes a pixel word as exactly the pixel's three bytes: for the last
// pixel of a row or a span, after which nothing may be touched.
inline void PutPixelWord(std::uint8_t* at, PixelWord colour) {
  const auto low = static_cast<std::uint16_t>(colour);
  std::memcpy(at, &low, 2);
  at[2] = static_cast<std::uint8_t>(colour >> 16);
}

// A palette as pixel words, made once per picture, for painting rows of
// indices with one store a pixel.
class PackedPalette {
 public:
  explicit PackedPalette(const Palette& palette) {
    for (int i = 0; i < Palette::kSize; ++i)
      words_[static_cast<std::size_t>(i)] = ToPixelWord(palette[static_cast<std::uint8_t>(i)]);
  }

  PixelWord operator[](std::uint8_t index) const { return words_[index]; }

  // Paints the colours of `count` indices (at least one) as pixels from
  // `out`: every pixel but the last a four-byte store whose fourth byte the
  // next one overwrites, the last exactly three bytes.
  void PaintRow(const std::uint8_t* indices, std::size_t count, std::uint8_t* out) const {
    for (std::size_t i = 0; i + 1 < count; ++i, out += 3) std::memcpy(out, &words_[indices[i]], 4);
    PutPixelWord(out, words_[indices[count - 1]]);
  }

 private:
  std::array<PixelWord, Palette::kSize> words_{};
};

}  // namespace nv
