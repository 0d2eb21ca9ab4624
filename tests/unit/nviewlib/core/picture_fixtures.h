// Small pictures of every kind the library reads, built byte by byte in
// each format's own layout: the top-left pixel red, every other pixel blue,
// so that a flipped, mirrored or channel-swapped decode shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nvtest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

struct Bgr {
  std::uint8_t b, g, r;
  bool operator==(const Bgr&) const = default;
};

// Top-left pixel red, every other pixel blue, in each format's own layout.
constexpr Bgr kRed{0, 0, 255};
constexpr Bgr kBlue{255, 0, 0};
inline Bgr Expected(int x, int y) { return x == 0 && y == 0 ? kRed : kBlue; }

// A 24-bit bottom-up Windows bitmap file.
inline Bytes Bmp(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  Bytes file(54 + static_cast<std::size_t>(stride) * height, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, static_cast<std::uint32_t>(file.size()));
  Put32(file, 10, 54);
  Put32(file, 14, 40);
  Put32(file, 18, static_cast<std::uint32_t>(width));
  Put32(file, 22, static_cast<std::uint32_t>(height));
  Put16(file, 26, 1);
  Put16(file, 28, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Bgr c = Expected(x, y);
      std::uint8_t* p = &file[54 + static_cast<std::size_t>(height - 1 - y) * stride + static_cast<std::size_t>(x) * 3];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  return file;
}

// An uncompressed true-colour TGA (type 2), bottom-left origin.
inline Bytes Tga(int width, int height) {
  Bytes file(18, 0);
  file[2] = 2;
  Put16(file, 12, static_cast<unsigned>(width));
  Put16(file, 14, static_cast<unsigned>(height));
  file[16] = 24;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const Bgr c = Expected(x, y);
      file.insert(file.end(), {c.b, c.g, c.r});
    }
  return file;
}

// An 8-bit PCX with its 256-colour palette at the end: index 0 red, 1 blue.
inline Bytes Pcx(int width, int height) {
  const int bytesPerLine = (width + 1) & ~1;
  Bytes file(128, 0);
  file[0] = 0x0A;
  file[1] = 5;
  file[2] = 1;
  file[3] = 8;
  Put16(file, 8, static_cast<unsigned>(width - 1));
  Put16(file, 10, static_cast<unsigned>(height - 1));
  Put16(file, 12, 72);
  Put16(file, 14, 72);
  file[65] = 1;
  Put16(file, 66, static_cast<unsigned>(bytesPerLine));
  Put16(file, 68, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < bytesPerLine; ++x) file.push_back(Expected(x, y) == kRed ? 0 : 1);  // literals below 0xC0
  file.push_back(0x0C);
  Bytes palette(768, 0);
  palette[0] = 255;  // index 0: red
  palette[5] = 255;  // index 1: blue
  file.insert(file.end(), palette.begin(), palette.end());
  return file;
}

// An 8-bit run-length (BI_RLE8) bottom-up bitmap, as .rle files are, with a
// two-colour palette: index 0 red, 1 blue.
inline Bytes BmpRle8(int width, int height) {
  Bytes pixels;
  for (int y = height - 1; y >= 0; --y) {
    // One run per colour change along the row, then end of line.
    int x = 0;
    while (x < width) {
      const Bgr colour = Expected(x, y);
      int run = 0;
      while (x + run < width && Expected(x + run, y) == colour && run < 255) ++run;
      pixels.push_back(static_cast<std::uint8_t>(run));
      pixels.push_back(colour == kRed ? 0 : 1);
      x += run;
    }
    pixels.insert(pixels.end(), {0, 0});
  }
  pixels.insert(pixels.end(), {0, 1});  // end of bitmap
  Bytes file(14 + 40 + 8, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 10, 14 + 40 + 8);
  Put32(file, 14, 40);
  Put32(file, 18, static_cast<std::uint32_t>(width));
  Put32(file, 22, static_cast<std::uint32_t>(height));
  Put16(file, 26, 1);
  Put16(file, 28, 8);
  Put32(file, 30, 1);  // BI_RLE8
  Put32(file, 34, static_cast<std::uint32_t>(pixels.size()));
  Put32(file, 46, 2);  // colours used
  file[54 + 2] = 255;  // index 0: red (B, G, R, 0)
  file[58 + 0] = 255;  // index 1: blue
  // Resized and copied rather than inserted: GCC 12 for i686 takes the
  // insertion for an overflow of the 62-byte header (-Warray-bounds).
  const std::size_t header = file.size();
  file.resize(header + pixels.size());
  std::copy(pixels.begin(), pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(header));
  Put32(file, 2, static_cast<std::uint32_t>(file.size()));
  return file;
}

// A 1x1 GIF whose one pixel is colour 0 of its global table: red.
inline Bytes Gif1x1() {
  return {'G',  'I', 'F',  '8',  '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen 1x1, a global table of 2
          0xFF, 0,   0,    0,    0,   0,                            // red, black
          0x2C, 0,   0,    0,    0,   1,   0, 1, 0, 0,              // image 1x1 at 0,0
          2,    2,   0x44, 0x01, 0,                                 // LZW: clear, 0, end
          0x3B};
}

}  // namespace nvtest
