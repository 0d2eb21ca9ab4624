// PCX decoding against small hand-built files whose every pixel is known.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct Pcx {
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bits = 8;
  std::uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::array<std::uint8_t, 48> palette{};
  std::uint8_t planes = 1;
  std::uint16_t bytesPerLine = 2;
  Bytes body;
  Bytes vgaPalette;  // 768 bytes, written after a 0x0C marker when present

  Pcx& Size(int width, int height) {
    xMax = static_cast<std::uint16_t>(xMin + width - 1);
    yMax = static_cast<std::uint16_t>(yMin + height - 1);
    return *this;
  }

  Bytes Build() const {
    Bytes b(128, 0);
    b[0] = 0x0A;
    b[1] = version;
    b[2] = encoding;
    b[3] = bits;
    auto put16 = [&](std::size_t at, std::uint16_t v) {
      b[at] = static_cast<std::uint8_t>(v);
      b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(4, xMin);
    put16(6, yMin);
    put16(8, xMax);
    put16(10, yMax);
    put16(12, 72);
    put16(14, 72);
    std::copy(palette.begin(), palette.end(), b.begin() + 16);
    b[65] = planes;
    put16(66, bytesPerLine);
    put16(68, 1);
    b.insert(b.end(), body.begin(), body.end());
    if (!vgaPalette.empty()) {
      b.push_back(0x0C);
      b.insert(b.end(), vgaPalette.begin(), vgaPalette.end());
    }
    return b;
  }
};

// Line bytes as an RLE stream without runs: a byte with both top bits set
// must go out as a run of one.
Bytes Literal(const Bytes& lines) {
  Bytes out;
  for (std::uint8_t b : lines) {
    if (b >= 0xC0) out.push_back(0xC1);
    out.push_back(b);
  }
  return out;
}

void ExpectPixels(const Bytes& file, const BgrRows& rows) { ExpectDecodedPixels(nv::DecodePcx, file, rows); }
// A file whose data end before the picture does: its rows, reported Incomplete.
void ExpectCutPixels(const Bytes& file, const BgrRows& rows) {
  ExpectDecodedPixels(nv::DecodePcx, file, rows, nv::Status::Incomplete);
}

// Header palette entry i = RGB (i*16, i*16+1, i*16+2): every entry distinct and nonzero from 1 on.
std::array<std::uint8_t, 48> CountingPalette() {
  std::array<std::uint8_t, 48> p{};
  for (std::size_t i = 0; i < 16; ++i) {
    p[i * 3] = static_cast<std::uint8_t>(i * 16);
    p[i * 3 + 1] = static_cast<std::uint8_t>(i * 16 + 1);
    p[i * 3 + 2] = static_cast<std::uint8_t>(i * 16 + 2);
  }
  return p;
}
Bgr CountingColour(int i) { return {i * 16 + 2, i * 16 + 1, i * 16}; }

// A VGA palette where entry i = RGB (i, 255 - i, i / 2).
Bytes RampPalette() {
  Bytes p;
  for (int i = 0; i < 256; ++i) p.insert(p.end(), {std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2)});
  return p;
}
Bgr RampColour(int i) { return {i / 2, 255 - i, i}; }

TEST(PcxSniff, ManufacturerVersionEncodingAndBits) {
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    bool sniffed;
  };
  const Case cases[] = {
      {"as built", 0, 0x0A, true}, {"manufacturer 0x0B", 0, 0x0B, false},
      {"version 0", 1, 0, true},   {"version 1", 1, 1, true},
      {"version 6", 1, 6, false},  {"no encoding", 2, 0, true},
      {"encoding 2", 2, 2, false}, {"2 bits", 3, 2, true},
      {"3 bits", 3, 3, false},     {"16 bits", 3, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = Pcx().Size(1, 1).Build();
    file[c.at] = c.value;
    EXPECT_EQ(nv::SniffPcx(file), c.sniffed);
  }
  EXPECT_FALSE(nv::SniffPcx(Bytes(127, 0x0A)));  // shorter than the header
}

TEST(PcxDecode, OneBitIsBlackAndWhiteWithPaddingAndWindow) {
  Pcx p;
  p.bits = 1;
  p.xMin = 5;
  p.yMin = 7;
  p.Size(10, 2);  // 10 pixels: two bytes, plus two of padding
  p.bytesPerLine = 4;
  p.palette = CountingPalette();  // ignored: one bit, one plane
  p.body = Literal({0xA5, 0x40, 0xFF, 0xFF, 0x00, 0xC0, 0xFF, 0xFF});
  const Bgr W = kWhite, K = kBlack;
  ExpectPixels(p.Build(), {{W, K, W, K, K, W, K, W, K, W}, {K, K, K, K, K, K, K, K, W, W}});
}

TEST(PcxDecode, RunsCrossLineEnds) {
  Pcx p;
  p.Size(3, 2);
  p.bytesPerLine = 4;  // one byte of padding a line
  p.vgaPalette = RampPalette();
  // A run of 6 fills the first line with its padding and two pixels of the next.
  p.body = {0xC6, 9, 0x05, 0x00};
  ExpectPixels(p.Build(),
               {{RampColour(9), RampColour(9), RampColour(9)}, {RampColour(9), RampColour(9), RampColour(5)}});
}

TEST(PcxDecode, RunsCrossPlaneEnds) {
  Pcx p;
  p.Size(2, 2);
  p.planes = 3;
  p.bytesPerLine = 2;
  // Line 1: R = 10 10, G = 10 20, B = 5 5; line 2: R and G = 30 30 (one run over two planes), B = 40 40.
  p.body = {0xC3, 10, 20, 0xC2, 5, 0xC4, 30, 0xC2, 40};
  ExpectPixels(p.Build(), {{{5, 10, 10}, {5, 20, 10}}, {{40, 30, 30}, {40, 30, 30}}});
}

TEST(PcxDecode, SixteenColoursInFourPlanes) {
  Pcx p;
  p.bits = 1;
  p.planes = 4;
  p.Size(16, 1);
  p.bytesPerLine = 2;
  p.palette = CountingPalette();
  // Pixel x has index x: plane k holds bit k.
  p.body = Literal({0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF});
  std::vector<Bgr> row;
  for (int i = 0; i < 16; ++i) row.push_back(CountingColour(i));
  ExpectPixels(p.Build(), {row});
}

TEST(PcxDecode, PlanarAndPackedIndexesOfEveryWidth) {
  struct Case {
    const char* name;
    std::uint8_t bits;
    std::uint8_t planes;
    Bytes body;  // 4 pixels, one byte a plane
    std::vector<int> indexes;
  };
  const Case cases[] = {
      {"1 bit x 2 planes", 1, 2, {0x50, 0x30}, {0, 1, 2, 3}},
      {"1 bit x 3 planes", 1, 3, {0x50, 0x30, 0xF0}, {4, 5, 6, 7}},
      {"2 bits packed", 2, 1, {0x1B}, {0, 1, 2, 3}},
      {"2 bits x 2 planes", 2, 2, {0x1B, 0xE4}, {12, 9, 6, 3}},
      {"4 bits packed", 4, 1, {0xF1, 0x2C}, {15, 1, 2, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pcx p;
    p.bits = c.bits;
    p.planes = c.planes;
    p.Size(4, 1);
    p.bytesPerLine = static_cast<std::uint16_t>(c.body.size() / c.planes);
    p.palette = CountingPalette();
    p.body = c.body;
    p.encoding = 0;  // stored as they are: every byte here is below 0xC0 anyway
    std::vector<Bgr> row;
    for (int i : c.indexes) row.push_back(CountingColour(i));
    ExpectPixels(p.Build(), {row});
  }
}

// 24-bit lines are interleaved sixteen pixels at a time, the rest one by
// one: every width around those steps.
TEST(PcxDecode, ThreePlanesOfEveryWidth) {
  for (int width = 1; width <= 50; ++width) {
    SCOPED_TRACE(width);
    Pcx p;
    p.planes = 3;
    p.Size(width, 2);
    p.bytesPerLine = static_cast<std::uint16_t>(width + width % 2);
    p.encoding = 0;
    BgrRows rows;
    for (int y = 0; y < 2; ++y) {
      std::vector<Bgr> row;
      Bytes planes[3];
      for (int x = 0; x < p.bytesPerLine; ++x) {
        const int red = (x * 5 + y) % 256, green = (x * 3 + 100) % 256, blue = (255 - x - 7 * y) % 256;
        planes[0].push_back(static_cast<std::uint8_t>(red));
        planes[1].push_back(static_cast<std::uint8_t>(green));
        planes[2].push_back(static_cast<std::uint8_t>(blue));
        if (x < width) row.push_back({blue, green, red});
      }
      for (const Bytes& plane : planes) p.body.insert(p.body.end(), plane.begin(), plane.end());
      rows.push_back(row);
    }
    ExpectPixels(p.Build(), rows);
  }
}

TEST(PcxDecode, StandardColoursWhenTheHeaderHasNone) {
  Pcx p;
  p.bits = 4;
  p.Size(4, 1);
  p.body = {0x01, 0x9E};  // indexes 0, 1, 9, 14
  // Header palette all black: the standard EGA colours.
  ExpectPixels(p.Build(), {{kBlack, {0xAA, 0, 0}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0xFF}}});
  // Version 3 says the header has no palette, whatever it holds.
  p.palette = CountingPalette();
  p.version = 3;
  ExpectPixels(p.Build(), {{kBlack, {0xAA, 0, 0}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0xFF}}});
  p.version = 5;
  ExpectPixels(p.Build(), {{CountingColour(0), CountingColour(1), CountingColour(9), CountingColour(14)}});
}

TEST(PcxDecode, CgaFourColours) {
  Pcx p;
  p.bits = 2;
  p.Size(4, 1);
  p.body = {0x1B, 0x00};  // indexes 0, 1, 2, 3
  // No colours in the header: black, cyan, magenta, white.
  ExpectPixels(p.Build(), {{kBlack, {0xFF, 0xFF, 0x55}, {0xFF, 0x55, 0xFF}, kWhite}});
  p.palette = CountingPalette();
  ExpectPixels(p.Build(), {{CountingColour(0), CountingColour(1), CountingColour(2), CountingColour(3)}});
}

TEST(PcxDecode, EightBitIndexesUseTheClosingPalette) {
  Pcx p;
  p.Size(3, 1);
  p.bytesPerLine = 4;
  p.body = {0, 0xC1, 200, 0xC1, 255, 7};  // 200 and 255 go as runs of one: their top bits are set
  p.vgaPalette = RampPalette();
  ExpectPixels(p.Build(), {{RampColour(0), RampColour(200), RampColour(255)}});
  // Without the 0x0C marker: grey levels.
  p.vgaPalette.clear();
  ExpectPixels(p.Build(), {{kBlack, {200, 200, 200}, kWhite}});
  // Two bits in four planes also make 8-bit indexes.
  Pcx q;
  q.bits = 2;
  q.planes = 4;
  q.Size(1, 1);
  q.bytesPerLine = 1;
  q.body = {0x40, 0x80, 0x00, 0xC1, 0xC0};  // 1, 2, 0, 3: index 1 + 2*4 + 3*64 = 201
  q.vgaPalette = RampPalette();
  ExpectPixels(q.Build(), {{RampColour(201)}});
}

TEST(PcxDecode, PaletteBytesAreNeverTakenForPixels) {
  // Two lines declared, only one encoded: the palette after it must not fill the second.
  Pcx p;
  p.Size(2, 2);
  p.bytesPerLine = 2;
  p.body = {1, 2};
  p.vgaPalette = RampPalette();
  ExpectCutPixels(p.Build(), {{RampColour(1), RampColour(2)}, {kWhite, kWhite}});
}

TEST(PcxDecode, FourPlanesCarryAlpha) {
  Pcx p;
  p.Size(3, 1);
  p.planes = 4;
  p.bytesPerLine = 4;
  p.encoding = 0;
  p.body = {10, 0, 100, 0, 20, 0, 100, 0, 30, 0, 100, 0, 255, 0, 128, 0};
  ExpectPixels(p.Build(), {{{30, 20, 10}, kWhite, {177, 177, 177}}});
  // Alpha zero everywhere: taken as opaque.
  for (int x = 12; x < 16; ++x) p.body[x] = 0;
  ExpectPixels(p.Build(), {{{30, 20, 10}, kBlack, {100, 100, 100}}});
}

TEST(PcxDecode, ZeroRunsAndACutRunAreHarmless) {
  Pcx p;
  p.Size(2, 1);
  p.bytesPerLine = 2;
  p.body = {0xC0, 77, 5, 0xC0, 99, 6};  // runs of zero yield nothing
  ExpectPixels(p.Build(), {{{5, 5, 5}, {6, 6, 6}}});
  p.Size(2, 2);
  p.body = {5, 6, 0xC2};  // the last run's value is missing
  ExpectCutPixels(p.Build(), {{{5, 5, 5}, {6, 6, 6}}, {kWhite, kWhite}});
}

TEST(PcxDecode, ShortDataLeaveTheRestWhite) {
  Pcx p;
  p.bits = 1;
  p.planes = 4;
  p.Size(8, 3);
  p.bytesPerLine = 2;  // one byte of padding a plane
  p.palette = CountingPalette();
  const Bytes line1 = {0xFF, 0, 0, 0, 0, 0, 0, 0};        // index 1 everywhere
  const Bytes line2 = {0xFF, 0, 0xFF, 0, 0, 0, 0xFF, 0};  // index 11 everywhere
  const Bgr one = CountingColour(1), eleven = CountingColour(11);
  const std::vector<Bgr> white(8, kWhite);
  // The second line lacks only its last plane's padding byte: it still shows.
  Bytes lines = line1;
  lines.insert(lines.end(), line2.begin(), line2.end() - 1);
  p.body = Literal(lines);
  ExpectCutPixels(p.Build(), {std::vector<Bgr>(8, one), std::vector<Bgr>(8, eleven), white});
  // The second line stops inside its second plane: it stays white.
  lines.resize(line1.size() + 3);
  p.body = Literal(lines);
  ExpectCutPixels(p.Build(), {std::vector<Bgr>(8, one), white, white});
}

TEST(PcxDecode, TinyFileDeclaringAHugePictureIsRefusedWithoutAllocating) {
  Pcx p;
  p.Size(30000, 4000);
  p.planes = 1;
  p.bytesPerLine = 30000;
  p.body = Bytes(1000, 0xFF);  // 500 runs of 63 bytes, far from 120 million
  ExactRowCanvas canvas;
  EXPECT_EQ(nv::DecodePcx(p.Build(), canvas), nv::Status::Truncated);
  EXPECT_EQ(canvas.allocations, 0);
  // Without RLE every byte must be there.
  p.Size(100, 100);
  p.bytesPerLine = 100;
  p.encoding = 0;
  p.body = Bytes(9999, 1);
  ExactRowCanvas canvas2;
  EXPECT_EQ(nv::DecodePcx(p.Build(), canvas2), nv::Status::Truncated);
  EXPECT_EQ(canvas2.allocations, 0);
}

TEST(PcxDecode, ImpossibleOrUnsupportedHeadersAreRefused) {
  struct Case {
    const char* name = nullptr;
    Pcx pcx;
    nv::Status status = nv::Status::Ok;
  };
  auto with = [](auto change) {
    Pcx p;
    p.Size(4, 4);
    p.bytesPerLine = 4;
    p.body = Bytes(64, 1);
    change(p);
    return p;
  };
  const Case cases[] = {
      {"Xmax before Xmin", with([](Pcx& p) { p.xMin = 5, p.xMax = 4; }), nv::Status::BadHeader},
      {"Ymax before Ymin", with([](Pcx& p) { p.yMin = 9, p.yMax = 2; }), nv::Status::BadHeader},
      {"lines shorter than the width", with([](Pcx& p) { p.bytesPerLine = 3; }), nv::Status::BadHeader},
      {"1-bit lines too short", with([](Pcx& p) { p.bits = 1, p.Size(17, 1), p.bytesPerLine = 2; }),
       nv::Status::BadHeader},
      {"no planes", with([](Pcx& p) { p.planes = 0; }), nv::Status::Unsupported},
      {"five planes", with([](Pcx& p) { p.planes = 5; }), nv::Status::Unsupported},
      {"8 bits x 2 planes", with([](Pcx& p) { p.planes = 2; }), nv::Status::Unsupported},
      {"4 bits x 4 planes", with([](Pcx& p) { p.bits = 4, p.planes = 4; }), nv::Status::Unsupported},
      // 6-bit indexes: more colours than the header holds, and no palette for them.
      {"2 bits x 3 planes", with([](Pcx& p) { p.bits = 2, p.planes = 3; }), nv::Status::Unsupported},
      {"not a PCX", with([](Pcx& p) { p.version = 9; }), nv::Status::NotRecognised},
      {"wider than 32767", with([](Pcx& p) { p.Size(40000, 1), p.bytesPerLine = 40000; }), nv::Status::TooWide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExactRowCanvas canvas;
    EXPECT_EQ(nv::DecodePcx(c.pcx.Build(), canvas), c.status);
    EXPECT_EQ(canvas.allocations, 0);
  }
}

}  // namespace
}  // namespace nv::test
