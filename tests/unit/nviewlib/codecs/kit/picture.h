#pragma once

// A picture as plain samples, what a decode gives as one, and comparisons
// with reference decodings.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codecs/Decoder.h"
#include "codecs/JpegMarkers.h"
#include "kit/status_names.h"

namespace nv::test {

// Samples R,G,B (and A when `channels` is 4) of `maxValue` at most, rows top
// first, no padding. Decodes are 8-bit RGB; a reference tool's file may
// carry alpha or fewer bits.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> samples;
  int channels = 3;
  int maxValue = 255;

  const std::uint8_t* At(int x, int y) const { return samples.data() + Offset(x, y); }
  std::uint8_t* At(int x, int y) { return samples.data() + Offset(x, y); }

 private:
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
           static_cast<std::size_t>(channels);
  }
};

struct Decoded {
  Status status = Status::Ok;
  Picture picture;  // empty unless status is Ok
};

class ExactRowCanvas;
// Its pixels as 8-bit RGB.
Picture PictureOf(const ExactRowCanvas& canvas);

// Decodes into an ExactRowCanvas; a decode that allocates twice or writes
// past a row's pixels fails the test that asked.
Decoded Decode(DecodeFn decode, const std::vector<std::uint8_t>& bytes);
Decoded DecodeJpegBytes(const std::vector<std::uint8_t>& bytes, JpegMarkers* markers = nullptr);

// A pixel as B,G,R, the order of the canvas, for tables of expected pixels.
using Bgr = std::array<int, 3>;
using BgrRows = std::vector<std::vector<Bgr>>;  // top row first
inline constexpr Bgr kWhite = {255, 255, 255};
inline constexpr Bgr kBlack = {0, 0, 0};

Bgr PixelAt(const Picture& picture, int x, int y);
// Decodes a hand-built file and checks every pixel against the expected rows.
// `expected`: Incomplete for a file that ends before its picture does.
void ExpectDecodedPixels(DecodeFn decode, const std::vector<std::uint8_t>& file, const BgrRows& rows,
                         Status expected = Status::Ok);

// What a decoder should give for a reference picture: its colours composited
// over white as every decoder does it, 3 channels at the reference's depth.
// `zeroAlphaIsOpaque`: an alpha channel that is zero everywhere means none.
Picture OverWhite(const Picture& reference, bool zeroAlphaIsOpaque);

// A 32-bit true-colour TGA file whose descriptor declares no alpha bits
// (pamtotga writes its RGBA files so): its fourth bytes are no alpha, and
// it shows opaque.
bool TgaDeclaresNoAlpha(const std::vector<std::uint8_t>& file);
// The picture with every alpha sample made opaque.
Picture Opaque(Picture picture);

// "" when the pictures agree, else the size mismatch or the first pixels
// that differ and how many do. `tolerance` accepts samples that far apart;
// `significantBits` < 8 compares only the top bits of each sample (decoders
// widen 5-bit colours to 8 bits in different ways, and all keep the 5 bits).
// A reference at fewer than 8 bits is compared at its depth.
std::string Difference(const Picture& got, const Picture& want, int tolerance = 0, int significantBits = 8);
// The largest difference of any sample; a size mismatch gives 256.
int MaxDifference(const Picture& a, const Picture& b);

// A picture with smooth colour changes and some texture: neither flat nor
// noise, so that every codec path does some work.
Picture GradientPicture(int width, int height, unsigned seed = 1);

}  // namespace nv::test
