#pragma once

#include <cstdint>
#include <vector>

namespace e2e {

struct Rgb {
  std::uint8_t r, g, b;
};

// A picture of four coloured quarters. Its pixels are known without decoding
// anything, so it checks a conversion from outside the image library.
struct QuarterPattern {
  int width = 0;
  int height = 0;
  Rgb topLeft{200, 40, 40};
  Rgb topRight{40, 180, 70};
  Rgb bottomLeft{50, 70, 200};
  Rgb bottomRight{230, 210, 50};

  Rgb At(int x, int y) const;
  // The four colours, as the palette of the paletted formats.
  std::vector<Rgb> Palette() const { return {topLeft, topRight, bottomLeft, bottomRight}; }
  int PaletteIndexAt(int x, int y) const;
};

// The pattern in each format, written the plainest way its format allows.
std::vector<std::uint8_t> EncodeBmp(const QuarterPattern& picture);  // 24-bit, rows bottom first
std::vector<std::uint8_t> EncodeTga(const QuarterPattern& picture);  // type 2, 24-bit, bottom-left origin
std::vector<std::uint8_t> EncodePcx(const QuarterPattern& picture);  // 8-bit, RLE, palette at the end
std::vector<std::uint8_t> EncodeGif(const QuarterPattern& picture);  // GIF89a, 4 colours

}  // namespace e2e
