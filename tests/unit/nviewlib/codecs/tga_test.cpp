// TGA decoding against small hand-built files whose every pixel is known.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MemoryCanvas.h"
#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct Tga {
  std::uint8_t mapType = 0;
  std::uint8_t imageType = 2;
  std::uint16_t mapFirst = 0;
  std::uint16_t mapLength = 0;
  std::uint8_t mapBits = 0;
  std::uint16_t width = 1;
  std::uint16_t height = 1;
  std::uint8_t depth = 24;
  std::uint8_t descriptor = 0x20;  // top-left origin unless a test says otherwise
  Bytes id;
  Bytes map;
  Bytes pixels;

  Bytes Build() const {
    Bytes b = {static_cast<std::uint8_t>(id.size()),
               mapType,
               imageType,
               static_cast<std::uint8_t>(mapFirst),
               static_cast<std::uint8_t>(mapFirst >> 8),
               static_cast<std::uint8_t>(mapLength),
               static_cast<std::uint8_t>(mapLength >> 8),
               mapBits,
               0,
               0,
               0,
               0,
               static_cast<std::uint8_t>(width),
               static_cast<std::uint8_t>(width >> 8),
               static_cast<std::uint8_t>(height),
               static_cast<std::uint8_t>(height >> 8),
               depth,
               descriptor};
    b.insert(b.end(), id.begin(), id.end());
    b.insert(b.end(), map.begin(), map.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
  }
};

// Checks a decoded picture against rows of expected BGR pixels, top first.
void ExpectPixels(const Bytes& file, const BgrRows& rows) { ExpectDecodedPixels(nv::DecodeTga, file, rows); }

// Six distinct BGR colours, stored in this order in the pixel stream.
const std::vector<Bgr> kSix = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}, {16, 17, 18}};

Bytes Bgr24(const std::vector<Bgr>& colours) {
  Bytes b;
  for (const Bgr& c : colours) b.insert(b.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2])});
  return b;
}

struct OriginCase {
  const char* name;
  std::uint8_t descriptor;
  std::vector<std::vector<int>> layout;  // indexes into kSix, top row first
};

// A 3x2 picture so that a swapped width and height would show.
const OriginCase kOrigins[] = {
    {"bottom-left", 0x00, {{3, 4, 5}, {0, 1, 2}}},
    {"bottom-right", 0x10, {{5, 4, 3}, {2, 1, 0}}},
    {"top-left", 0x20, {{0, 1, 2}, {3, 4, 5}}},
    {"top-right", 0x30, {{2, 1, 0}, {5, 4, 3}}},
};

std::vector<std::vector<Bgr>> Layout(const std::vector<std::vector<int>>& indexes) {
  std::vector<std::vector<Bgr>> rows;
  for (const auto& r : indexes) {
    rows.emplace_back();
    for (int i : r) rows.back().push_back(kSix[i]);
  }
  return rows;
}

TEST(TgaDecode, EachOriginPlacesRowsAndColumns) {
  for (const OriginCase& c : kOrigins) {
    SCOPED_TRACE(c.name);
    Tga raw;
    raw.width = 3;
    raw.height = 2;
    raw.descriptor = c.descriptor;
    raw.pixels = Bgr24(kSix);
    ExpectPixels(raw.Build(), Layout(c.layout));
    // The same stream, run-length encoded as one raw packet of six pixels.
    Tga rle = raw;
    rle.imageType = 10;
    rle.pixels = Bgr24(kSix);
    rle.pixels.insert(rle.pixels.begin(), 0x05);
    ExpectPixels(rle.Build(), Layout(c.layout));
  }
}

TEST(TgaDecode, RlePacketsRunOnIntoTheNextRow) {
  // 3x2: a run of four (crosses the row end), then a raw packet of two.
  Tga t;
  t.imageType = 10;
  t.width = 3;
  t.height = 2;
  t.descriptor = 0x20;
  t.pixels = {0x83, 10, 20, 30, 0x01, 1, 2, 3, 4, 5, 6};
  ExpectPixels(t.Build(), {{{10, 20, 30}, {10, 20, 30}, {10, 20, 30}}, {{10, 20, 30}, {1, 2, 3}, {4, 5, 6}}});
  // A raw packet across the row end, bottom-left origin: the stream starts at the bottom row.
  t.descriptor = 0x00;
  t.pixels = {0x00, 9, 9, 9, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x00, 50, 50, 50};
  ExpectPixels(t.Build(), {{{7, 8, 9}, {10, 11, 12}, {50, 50, 50}}, {{9, 9, 9}, {1, 2, 3}, {4, 5, 6}}});
}

TEST(TgaDecode, RunsPastThePictureEndAreCut) {
  Tga t;
  t.imageType = 10;
  t.width = 2;
  t.height = 2;
  t.pixels = {0xFF, 7, 8, 9};  // 128 pixels for a picture of 4
  ExpectPixels(t.Build(), {{{7, 8, 9}, {7, 8, 9}}, {{7, 8, 9}, {7, 8, 9}}});
  t.pixels = {0x02, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0x85, 4, 4, 4};  // the raw packet's end is enough
  ExpectPixels(t.Build(), {{{1, 1, 1}, {2, 2, 2}}, {{3, 3, 3}, {4, 4, 4}}});
  t.pixels = {0x04, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};  // a raw packet of 5 cut after its 4th pixel
  ExpectPixels(t.Build(), {{{1, 1, 1}, {2, 2, 2}}, {{3, 3, 3}, {4, 4, 4}}});
}

TEST(TgaDecode, ColourMapStartsAtItsFirstEntry) {
  // Entries 5, 6, 7 of the map; indexes 4 and 8 fall outside it.
  Tga t;
  t.mapType = 1;
  t.imageType = 1;
  t.mapFirst = 5;
  t.mapLength = 3;
  t.mapBits = 24;
  t.width = 5;
  t.depth = 8;
  t.map = Bgr24({{10, 20, 30}, {40, 50, 60}, {70, 80, 90}});
  t.pixels = {5, 6, 7, 4, 8};
  ExpectPixels(t.Build(), {{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, kBlack, kBlack}});
  t.imageType = 9;
  t.pixels = {0x81, 6, 0x02, 7, 5, 255};
  ExpectPixels(t.Build(), {{{40, 50, 60}, {40, 50, 60}, {70, 80, 90}, {10, 20, 30}, kBlack}});
}

TEST(TgaDecode, ColourMapEntriesOfEachSize) {
  struct Case {
    std::uint8_t bits;
    std::uint8_t descriptor;
    Bytes entries;  // two entries
    Bgr first, second;
  };
  const Case cases[] = {
      {15, 0x20, {0x1F, 0x80, 0x00, 0x7C}, {255, 0, 0}, {0, 0, 255}},  // 15 bits: bit 15 ignored
      {16, 0x20, {0x1F, 0x00, 0x00, 0x7C}, {255, 0, 0}, {0, 0, 255}},  // no attribute bit declared
      {16, 0x21, {0x1F, 0x00, 0x00, 0xFC}, kWhite, {0, 0, 255}},       // attribute bit 0: transparent
      {8, 0x20, {9, 200}, {9, 9, 9}, {200, 200, 200}},                 // grey levels
      {24, 0x20, {1, 2, 3, 4, 5, 6}, {1, 2, 3}, {4, 5, 6}},
      {32, 0x28, {1, 2, 3, 0, 4, 5, 6, 255}, kWhite, {4, 5, 6}},
      {32, 0x28, {1, 2, 3, 0, 4, 5, 6, 0}, {1, 2, 3}, {4, 5, 6}},  // no alpha anywhere: opaque
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.bits) << " bits, descriptor " << int(c.descriptor));
    Tga t;
    t.mapType = 1;
    t.imageType = 1;
    t.mapLength = 2;
    t.mapBits = c.bits;
    t.width = 2;
    t.depth = 8;
    t.descriptor = c.descriptor;
    t.map = c.entries;
    t.pixels = {0, 1};
    ExpectPixels(t.Build(), {{c.first, c.second}});
  }
}

TEST(TgaDecode, SixteenBitIndexes) {
  Tga t;
  t.mapType = 1;
  t.imageType = 1;
  t.mapFirst = 300;
  t.mapLength = 2;
  t.mapBits = 24;
  t.width = 3;
  t.depth = 16;
  t.map = Bgr24({{1, 2, 3}, {4, 5, 6}});
  t.pixels = {0x2D, 0x01, 0x2C, 0x01, 0x00, 0x00};  // 301, 300, 0
  ExpectPixels(t.Build(), {{{4, 5, 6}, {1, 2, 3}, kBlack}});
}

TEST(TgaDecode, FiveBitColoursWidenByRepeatingTheirTopBits) {
  // Red, green, blue at full strength, then 16 and 1 of 31 in every channel.
  Tga t;
  t.width = 5;
  t.depth = 16;
  t.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42, 0x21, 0x04};
  ExpectPixels(t.Build(), {{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {132, 132, 132}, {8, 8, 8}}});
  t.depth = 15;
  ExpectPixels(t.Build(), {{{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {132, 132, 132}, {8, 8, 8}}});
}

TEST(TgaDecode, SixteenBitAttributeBitIsAlphaOnlyWhenDeclared) {
  Tga t;
  t.width = 2;
  t.depth = 16;
  t.pixels = {0x1F, 0x00, 0x1F, 0x80};  // blue with bit 15 clear, then set
  t.descriptor = 0x20;
  ExpectPixels(t.Build(), {{{255, 0, 0}, {255, 0, 0}}});
  t.descriptor = 0x21;
  ExpectPixels(t.Build(), {{kWhite, {255, 0, 0}}});
  // Declared, but clear everywhere: the writer meant an opaque picture.
  t.pixels = {0x1F, 0x00, 0x1F, 0x00};
  ExpectPixels(t.Build(), {{{255, 0, 0}, {255, 0, 0}}});
}

TEST(TgaDecode, ThirtyTwoBitAlphaIsCompositedOverWhite) {
  Tga t;
  t.width = 3;
  t.depth = 32;
  t.descriptor = 0x28;
  t.pixels = {0, 0, 0, 0, 0, 0, 0, 128, 10, 20, 30, 255};
  ExpectPixels(t.Build(), {{kWhite, {127, 127, 127}, {10, 20, 30}}});
  t.pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};  // alpha zero everywhere: opaque
  ExpectPixels(t.Build(), {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
  t.imageType = 10;
  t.pixels = {0x81, 1, 2, 3, 0, 0x00, 7, 8, 9, 0};
  ExpectPixels(t.Build(), {{{1, 2, 3}, {1, 2, 3}, {7, 8, 9}}});
  t.pixels = {0x81, 1, 2, 3, 0, 0x00, 7, 8, 9, 255};
  ExpectPixels(t.Build(), {{kWhite, kWhite, {7, 8, 9}}});
}

// The fourth byte is alpha only when the descriptor declares alpha bits:
// with none declared, a writer's leftover bytes must not speckle the picture.
TEST(TgaDecode, ThirtyTwoBitPixelsWithoutDeclaredAlphaBitsAreOpaque) {
  Tga t;
  t.width = 3;
  t.depth = 32;
  t.descriptor = 0x20;
  t.pixels = {1, 2, 3, 0, 4, 5, 6, 77, 7, 8, 9, 200};
  ExpectPixels(t.Build(), {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
  t.imageType = 10;
  t.pixels = {0x81, 1, 2, 3, 0, 0x00, 7, 8, 9, 255};
  ExpectPixels(t.Build(), {{{1, 2, 3}, {1, 2, 3}, {7, 8, 9}}});
}

// A TGA 2.0 file: the picture, an extension area of `attributesType`, the footer.
Bytes WithExtensionArea(const Tga& t, std::uint8_t attributesType) {
  Bytes file = t.Build();
  const std::size_t offset = file.size();
  Bytes extension(495, 0);
  extension[0] = 495 & 0xFF;
  extension[1] = 495 >> 8;
  extension[494] = attributesType;
  file.insert(file.end(), extension.begin(), extension.end());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
  for (int i = 0; i < 4; ++i) file.push_back(0);
  const std::string signature = "TRUEVISION-XFILE.";
  file.insert(file.end(), signature.begin(), signature.end());
  file.push_back(0);
  return file;
}

// The extension area's attributes type 0 (no alpha), 1 or 2 (undefined data
// in the alpha bits) makes every pixel opaque, whatever the descriptor
// says; 3 and 4 keep the alpha.
TEST(TgaDecode, ExtensionAreaSayingNoAlphaMakesThePictureOpaque) {
  Tga t;
  t.width = 2;
  t.depth = 32;
  t.descriptor = 0x28;
  t.pixels = {1, 2, 3, 0, 4, 5, 6, 128};
  for (const std::uint8_t type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    ExpectPixels(WithExtensionArea(t, type), {{{1, 2, 3}, {4, 5, 6}}});
  }
  for (const std::uint8_t type : {3, 4}) {
    SCOPED_TRACE(type);
    ExpectPixels(WithExtensionArea(t, type), {{kWhite, {129, 130, 130}}});
  }
  // The 16-bit attribute bit, and grey with alpha, alike.
  Tga sixteen;
  sixteen.depth = 16;
  sixteen.descriptor = 0x21;
  sixteen.width = 2;
  sixteen.pixels = {0x1F, 0x00, 0x1F, 0x80};  // blue 31; bit 15 clear (transparent if alpha), then set
  ExpectPixels(WithExtensionArea(sixteen, 0), {{{255, 0, 0}, {255, 0, 0}}});
  ExpectPixels(WithExtensionArea(sixteen, 3), {{kWhite, {255, 0, 0}}});
  Tga grey;
  grey.imageType = 3;
  grey.depth = 16;
  grey.descriptor = 0x28;
  grey.pixels = {90, 0};
  ExpectPixels(WithExtensionArea(grey, 2), {{{90, 90, 90}}});
}

TEST(TgaDecode, GreyAndGreyWithAlpha) {
  Tga t;
  t.imageType = 3;
  t.width = 2;
  t.depth = 8;
  t.pixels = {0, 200};
  ExpectPixels(t.Build(), {{kBlack, {200, 200, 200}}});
  t.depth = 16;
  t.descriptor = 0x28;
  t.pixels = {0, 0, 200, 255};
  ExpectPixels(t.Build(), {{kWhite, {200, 200, 200}}});
  t.imageType = 11;
  t.pixels = {0x81, 100, 255};
  ExpectPixels(t.Build(), {{{100, 100, 100}, {100, 100, 100}}});
}

TEST(TgaDecode, ImageIdAndUnusedColourMapAreSkipped) {
  Tga t;
  t.width = 1;
  t.pixels = {1, 2, 3};
  t.id = Bytes(255, 0xEE);
  ExpectPixels(t.Build(), {{{1, 2, 3}}});
  // A true-colour picture may carry a colour map it does not use.
  t.mapType = 1;
  t.mapLength = 3;
  t.mapBits = 16;
  t.map = Bytes(6, 0x77);
  ExpectPixels(t.Build(), {{{1, 2, 3}}});
}

TEST(TgaDecode, TrailingExtensionAreaAndFooterAreIgnored) {
  Tga t;
  t.width = 2;
  t.pixels = {1, 2, 3, 4, 5, 6};
  Bytes file = t.Build();
  const Bytes extension(495, 0x55);
  file.insert(file.end(), extension.begin(), extension.end());
  const std::uint32_t extensionOffset = 24;
  const std::string signature = "TRUEVISION-XFILE.";
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(extensionOffset >> (8 * i)));
  for (int i = 0; i < 4; ++i) file.push_back(0);
  file.insert(file.end(), signature.begin(), signature.end());
  file.push_back(0);
  ExpectPixels(file, {{{1, 2, 3}, {4, 5, 6}}});
}

TEST(TgaDecode, RgbaSixteenWithEightDeclaredAlphaBits) {
  // Pillow's rgba16.tga: 16-bit, descriptor says 8 alpha bits; the first pixel's bit 15 is clear.
  const Bytes file = ReadBytes(TestData("pillow/tga/rgba16.tga"));
  ASSERT_FALSE(file.empty()) << "test data missing";
  ExpectPixels(file, {{kWhite, {82, 255, 0}}});  // 0x83EA: blue 10 of 31, green 31, red 0
}

struct Refusal {
  const char* name;
  Bytes file;
  nv::Status status;
};

Bytes Header(std::uint8_t mapType, std::uint8_t imageType, std::uint8_t mapBits, std::uint16_t width,
             std::uint16_t height, std::uint8_t depth, std::uint8_t descriptor, std::uint16_t mapLength = 0) {
  Tga t;
  t.mapType = mapType;
  t.imageType = imageType;
  t.mapLength = mapLength;
  t.mapBits = mapBits;
  t.width = width;
  t.height = height;
  t.depth = depth;
  t.descriptor = descriptor;
  Bytes b = t.Build();
  b.resize(b.size() + 4096, 0);  // enough data for any of these pictures
  return b;
}

TEST(TgaDecode, HeaderIsCheckedStrictly) {
  const Refusal cases[] = {
      {"empty", {}, nv::Status::NotRecognised},
      {"shorter than a header", Bytes(17, 0), nv::Status::NotRecognised},
      {"image type 0 (no picture)", Header(0, 0, 0, 4, 4, 24, 0), nv::Status::NotRecognised},
      {"image type 4", Header(0, 4, 0, 4, 4, 24, 0), nv::Status::NotRecognised},
      {"image type 32 (Huffman)", Header(0, 32, 0, 4, 4, 8, 0), nv::Status::NotRecognised},
      {"colour-map type 2", Header(2, 2, 0, 4, 4, 24, 0), nv::Status::NotRecognised},
      {"colour-mapped without a map", Header(0, 1, 24, 4, 4, 8, 0, 2), nv::Status::NotRecognised},
      {"colour-mapped with an empty map", Header(1, 1, 24, 4, 4, 8, 0, 0), nv::Status::BadHeader},
      {"map entries of 12 bits", Header(1, 1, 12, 4, 4, 8, 0, 2), nv::Status::NotRecognised},
      {"index of 24 bits", Header(1, 1, 24, 4, 4, 24, 0, 2), nv::Status::NotRecognised},
      {"true colour of 8 bits", Header(0, 2, 0, 4, 4, 8, 0), nv::Status::NotRecognised},
      {"true colour of 1 bit", Header(0, 10, 0, 4, 4, 1, 0), nv::Status::NotRecognised},
      {"grey of 24 bits", Header(0, 3, 0, 4, 4, 24, 0), nv::Status::NotRecognised},
      {"12 alpha bits", Header(0, 2, 0, 4, 4, 32, 0x0C), nv::Status::NotRecognised},
      {"interleaved rows", Header(0, 2, 0, 4, 4, 24, 0x40), nv::Status::Unsupported},
      {"zero width", Header(0, 2, 0, 0, 4, 24, 0), nv::Status::BadHeader},
      {"zero height", Header(0, 2, 0, 4, 0, 24, 0), nv::Status::BadHeader},
      {"wider than 32767", Header(0, 2, 0, 40000, 1, 24, 0), nv::Status::TooWide},
      {"more than 120 megapixels", Header(0, 10, 0, 12000, 12000, 24, 0), nv::Status::TooLarge},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    nv::MemoryCanvas canvas;
    EXPECT_EQ(nv::DecodeTga(c.file, canvas), c.status);
    EXPECT_EQ(canvas.Width(), 0) << "refused, yet the canvas was allocated";
  }
}

TEST(TgaDecode, TruncatedFilesAreRefusedBeforeAllocation) {
  Tga raw;
  raw.width = 2;
  raw.height = 2;
  raw.pixels = Bytes(12, 9);
  Tga rle;
  rle.imageType = 10;
  rle.width = 2;
  rle.height = 2;
  rle.pixels = {0x81, 1, 1, 1, 0x01, 2, 2, 2, 3, 3, 3};
  Tga mapped;
  mapped.mapType = 1;
  mapped.imageType = 1;
  mapped.mapLength = 4;
  mapped.mapBits = 24;
  mapped.width = 1;
  mapped.depth = 8;
  mapped.map = Bytes(12, 0);
  mapped.pixels = {0};
  struct Case {
    const char* name;
    Bytes file;
  };
  auto cut = [](Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  Tga withId;
  withId.id = Bytes(40, 1);
  const Case cases[] = {
      {"raw, one byte short", cut(raw.Build(), 1)},       {"raw, only the header", cut(raw.Build(), 12)},
      {"RLE, last packet missing", cut(rle.Build(), 7)},  {"RLE, inside a raw packet", cut(rle.Build(), 2)},
      {"RLE, inside a run's pixel", cut(rle.Build(), 9)}, {"inside the colour map", cut(mapped.Build(), 5)},
      {"inside the image ID", cut(withId.Build(), 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nv::MemoryCanvas canvas;
    EXPECT_EQ(nv::DecodeTga(c.file, canvas), nv::Status::Truncated);
    EXPECT_EQ(canvas.Width(), 0);
  }
}

TEST(TgaDecode, RleBombIsRefusedWithoutAllocating) {
  // 10000 x 10000 pixels declared, a few runs of 128 given.
  Tga t;
  t.imageType = 10;
  t.width = 10000;
  t.height = 10000;
  t.depth = 32;
  for (int i = 0; i < 100; ++i) t.pixels.insert(t.pixels.end(), {0xFF, 1, 2, 3, 4});
  ExactRowCanvas canvas;
  EXPECT_EQ(nv::DecodeTga(t.Build(), canvas), nv::Status::Truncated);
  EXPECT_EQ(canvas.allocations, 0);
  // Colour-mapped, with only a colour map and no pixels at all.
  Tga mapped;
  mapped.mapType = 1;
  mapped.imageType = 9;
  mapped.mapLength = 256;
  mapped.mapBits = 24;
  mapped.width = 30000;
  mapped.height = 4000;
  mapped.depth = 8;
  mapped.map = Bytes(768, 0);
  ExactRowCanvas canvas2;
  EXPECT_EQ(nv::DecodeTga(mapped.Build(), canvas2), nv::Status::Truncated);
  EXPECT_EQ(canvas2.allocations, 0);
}

}  // namespace
}  // namespace nv::test
