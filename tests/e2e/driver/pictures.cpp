/*
 * Builds complete BMP, TGA, PCX and GIF files in memory from a pattern of four coloured quarters.
 * The true-colour encoders ask the pattern for colours and the paletted ones for palette indexes,
 * and both rest on the same quarter choice in PaletteIndexAt. Put16 and Put32 write the low byte
 * first, as all four formats want. The encoders do not check the size, so width and height must be
 * positive and fit the header fields.
 */
#include "pictures.h"

namespace e2e {

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, unsigned value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutBgr(std::vector<std::uint8_t>& out, Rgb colour) {
  out.push_back(colour.b);
  out.push_back(colour.g);
  out.push_back(colour.r);
}

// GIF's LZW without compression: after a clear code, three literal codes fit
// in the starting code width, so a clear code after every two keeps the
// width fixed at 3 bits for 4 colours.
class GifCodeWriter {
 public:
  // New codes go above the bits still waiting, of which at most 7 remain between calls. Codes 4,
  // 0, 1 make nine bits: 0x44 goes out and one zero bit waits.
  void Put(unsigned code) {
    bits_ |= code << count_;
    count_ += 3;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // Flushes the last partial byte. Call it once, after the last Put, since it does not reset the
  // pending bits.
  std::vector<std::uint8_t> Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(bits_ & 0xFF));
    return bytes_;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  unsigned bits_ = 0;
  int count_ = 0;
};

}  // namespace

Rgb QuarterPattern::At(int x, int y) const { return Palette()[static_cast<size_t>(PaletteIndexAt(x, y))]; }

// The numbers 0 to 3 must match the order in Palette(). With an odd size the right and bottom
// quarters are larger: width 5 puts columns 0-1 left and 2-4 right.
int QuarterPattern::PaletteIndexAt(int x, int y) const {
  const bool right = x >= width / 2;
  const bool bottom = y >= height / 2;
  return (bottom ? 2 : 0) + (right ? 1 : 0);
}

std::vector<std::uint8_t> EncodeBmp(const QuarterPattern& picture) {
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
  const unsigned rowBytes = (static_cast<unsigned>(picture.width) * 3 + 3) & ~3u;
  const unsigned pixelBytes = rowBytes * static_cast<unsigned>(picture.height);
  std::vector<std::uint8_t> out{'B', 'M'};
  // The pixels start after a 14-byte file header and a 40-byte info header.
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<unsigned>(picture.width));
  Put32(out, static_cast<unsigned>(picture.height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) PutBgr(out, picture.At(x, y));
    for (unsigned pad = static_cast<unsigned>(picture.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> EncodeTga(const QuarterPattern& picture) {
  std::vector<std::uint8_t> out{0, 0, 2, 0, 0, 0, 0, 0};
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(picture.width));
  Put16(out, static_cast<unsigned>(picture.height));
  out.push_back(24);
  out.push_back(0);  // bottom-left origin: the last row comes first
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) PutBgr(out, picture.At(x, y));
  }
  return out;
}

std::vector<std::uint8_t> EncodePcx(const QuarterPattern& picture) {
  const unsigned bytesPerLine = (static_cast<unsigned>(picture.width) + 1) & ~1u;
  std::vector<std::uint8_t> out{10, 5, 1, 8};
  Put16(out, 0);
  Put16(out, 0);
  // PCX stores the last column and row, not the size.
  Put16(out, static_cast<unsigned>(picture.width - 1));
  Put16(out, static_cast<unsigned>(picture.height - 1));
  Put16(out, 72);
  Put16(out, 72);
  out.insert(out.end(), 48, 0);
  out.push_back(0);
  out.push_back(1);
  Put16(out, bytesPerLine);
  Put16(out, 1);
  // Zeros fill the header up to its fixed 128 bytes, where the pixel data begins.
  out.resize(128, 0);
  for (int y = 0; y < picture.height; ++y) {
    std::vector<std::uint8_t> line(bytesPerLine, 0);
    for (int x = 0; x < picture.width; ++x)
      line[static_cast<size_t>(x)] = static_cast<std::uint8_t>(picture.PaletteIndexAt(x, y));
    // A run count has 6 bits, so 63 is the longest run. 100 equal bytes become FF, value, E5,
    // value (63 + 37); a single byte is written as a run of 1.
    for (size_t x = 0; x < line.size();) {
      size_t run = 1;
      while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
      out.push_back(static_cast<std::uint8_t>(0xC0 | run));
      out.push_back(line[x]);
      x += run;
    }
  }
  // This byte marks the palette, which readers look for 769 bytes before the end of the file, so
  // all 256 entries are written.
  out.push_back(12);
  std::vector<Rgb> palette = picture.Palette();
  for (int i = 0; i < 256; ++i) {
    Rgb colour = i < 4 ? palette[static_cast<size_t>(i)] : Rgb{0, 0, 0};
    out.push_back(colour.r);
    out.push_back(colour.g);
    out.push_back(colour.b);
  }
  return out;
}

std::vector<std::uint8_t> EncodeGif(const QuarterPattern& picture) {
  std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  Put16(out, static_cast<unsigned>(picture.width));
  Put16(out, static_cast<unsigned>(picture.height));
  out.push_back(0x91);  // global colour table of 4 entries, 2-bit colour resolution
  out.push_back(0);
  out.push_back(0);
  for (Rgb colour : picture.Palette()) {
    out.push_back(colour.r);
    out.push_back(colour.g);
    out.push_back(colour.b);
  }
  out.push_back(0x2C);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(picture.width));
  Put16(out, static_cast<unsigned>(picture.height));
  out.push_back(0);
  out.push_back(2);  // LZW minimum code size
  constexpr unsigned kClear = 4, kEnd = 5;
  GifCodeWriter codes;
  // Starting at 2 makes the very first code a clear code.
  int sinceClear = 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (sinceClear == 2) {
        codes.Put(kClear);
        sinceClear = 0;
      }
      codes.Put(static_cast<unsigned>(picture.PaletteIndexAt(x, y)));
      ++sinceClear;
    }
  }
  codes.Put(kEnd);
  std::vector<std::uint8_t> data = codes.Finish();
  // GIF data travels in blocks of at most 255 bytes, each after its length: 600 bytes make blocks
  // of 255, 255 and 90. The zero after the loop ends the chain.
  for (size_t at = 0; at < data.size(); at += 255) {
    size_t length = std::min<size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

}  // namespace e2e
