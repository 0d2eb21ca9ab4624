// BMP decoder on small files written byte by byte: every depth and header
// layout, bitfields and alpha, run-length codes, and the quirks and forgeries
// that real files carry.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bmp_file_builder.h"
#include "kit/codec_test_kit.h"

namespace {

using bmptest::BmpFile;
using bmptest::Decode;
using bmptest::kBlack;
using bmptest::kWhite;
using bmptest::PackIndexRow;
using nv::Status;
using nv::StatusName;
using nv::test::ExactRowCanvas;

// Which scheme a number names depends on the header around it: the run-length tests pair 4 with a
// 64-byte header and 24 bits, while the refusal table uses 4 with 0 bits for an embedded JPEG and
// expects Unsupported.
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiRle24 = 4;  // OS/2 2.x; Windows calls 4 JPEG
constexpr std::uint32_t kBiAlphaBitfields = 6;

// Distinct colours for palette entries and true-colour pixels.
std::uint32_t Colour(unsigned i) {
  // The multipliers are odd, so each channel takes 256 different values before repeating, and
  // indices 0 to 255 give 256 different colours. Index 1 gives red 48, green 98, blue 253, or
  // 0x3062FD. Index 256 gives the same colour as index 0.
  return (((i * 37 + 11) & 0xFF) << 16) | (((i * 91 + 7) & 0xFF) << 8) | ((i * 53 + 200) & 0xFF);
}

std::vector<std::uint32_t> Palette(unsigned entries) {
  std::vector<std::uint32_t> palette;
  for (unsigned i = 0; i < entries; ++i) palette.push_back(Colour(i));
  return palette;
}

void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Decodes and checks size, result and that no row padding was touched.
// `expected`: Incomplete for a file that ends before its picture does.
std::vector<std::uint32_t> DecodeOk(const BmpFile& file, int width, int height, Status expected = Status::Ok) {
  ExactRowCanvas canvas;
  const Status status = Decode(file.Bytes(), canvas);
  EXPECT_EQ(status, expected) << StatusName(status);
  // A wrong status returns an empty vector, so the caller's comparison with a non-empty expected
  // picture fails as well, and a canvas that may never have been allocated is not read.
  if (status != expected) return {};
  EXPECT_EQ(canvas.Width(), width);
  EXPECT_EQ(canvas.Height(), height);
  EXPECT_TRUE(canvas.PaddingIntact());
  return canvas.Pixels();
}

// --- Paletted pictures in every header layout --------------------------------

struct Layout {
  const char* name;
  BmpFile::Wrapper wrapper;
  // The size alone tells the layouts apart. Windows3 and BareDib share 40 and differ only in the
  // wrapper, as do the two 12-byte forms with a file header and without.
  std::uint32_t headerSize;
};

const Layout kLayouts[] = {
    {"Windows3", BmpFile::Wrapper::File, 40},     {"Windows3Masks", BmpFile::Wrapper::File, 52},
    {"Windows4", BmpFile::Wrapper::File, 108},    {"Windows5", BmpFile::Wrapper::File, 124},
    {"Os2v1", BmpFile::Wrapper::File, 12},        {"Os2v2Short", BmpFile::Wrapper::File, 16},
    {"Os2v2Full", BmpFile::Wrapper::File, 64},    {"BareDib", BmpFile::Wrapper::None, 40},
    {"BareDibV5", BmpFile::Wrapper::None, 124},   {"BareDibCore", BmpFile::Wrapper::None, 12},
    {"BitmapArray", BmpFile::Wrapper::Array, 12},
};

// GoogleTest finds this overload by argument type. Without it a failing parameter would be printed
// as raw bytes, pointer included.
void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// The tuple is what testing::Combine yields: a layout and a bit depth. Eleven layouts at four
// depths make 44 tests.
class PalettedLayout : public testing::TestWithParam<std::tuple<Layout, int>> {};

TEST_P(PalettedLayout, EveryIndexShowsItsPaletteColour) {
  const auto& [layout, bits] = GetParam();
  constexpr int kWidth = 7;  // not a whole number of bytes at 1, 2 and 4 bits
  constexpr int kHeight = 3;
  const unsigned entries = 1u << bits;
  // Steps of 5 across and 3 down make neighbouring pixels and rows differ. At 2 bits row 0 starts
  // 0, 1, 2, 3 and row 2 starts 2, 3, 0, 1, so swapped top and bottom rows would show.
  const auto index = [&](int x, int y) { return static_cast<unsigned>(x * 5 + y * 3) % entries; };

  BmpFile file;
  file.wrapper = layout.wrapper;
  file.headerSize = layout.headerSize;
  file.width = kWidth;
  file.height = kHeight;
  file.bits = static_cast<std::uint16_t>(bits);
  file.palette = Palette(entries);
  for (int y = kHeight - 1; y >= 0; --y) {  // stored bottom row first
    std::vector<unsigned> row;
    for (int x = 0; x < kWidth; ++x) row.push_back(index(x, y));
    Append(file.pixels, PackIndexRow(row, bits));
  }

  // The expected picture is built top row first, the order in which the canvas returns its pixels,
  // while the file above was filled from the last row up.
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) expected.push_back(Colour(index(x, y)));
  }
  EXPECT_EQ(DecodeOk(file, kWidth, kHeight), expected);
}

INSTANTIATE_TEST_SUITE_P(Bmp, PalettedLayout,
                         testing::Combine(testing::ValuesIn(kLayouts), testing::Values(1, 2, 4, 8)),
                         [](const auto& tested) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique. The depth suffix keeps the four tests of one
                           // layout apart, as in Windows3_1bit and Windows3_8bit.
                           return std::string(std::get<0>(tested.param).name) + "_" +
                                  std::to_string(std::get<1>(tested.param)) + "bit";
                         });

TEST(BmpPalette, IndicesPastAShortPaletteShowBlack) {
  BmpFile file;
  file.width = 4;
  file.bits = 8;
  // The depth would allow 256 entries but the file declares two, so indices 2 and 255 have no
  // entry. They must become black rather than pick up colours from the pixel bytes that follow the
  // palette.
  file.colorsUsed = 2;
  file.palette = {0x112233, 0x445566};
  file.pixels = {0, 1, 2, 255};
  EXPECT_EQ(DecodeOk(file, 4, 1), (std::vector<std::uint32_t>{0x112233, 0x445566, kBlack, kBlack}));
}

TEST(BmpPalette, Os2PaletteCutShortByThePixelOffset) {
  // OS/2 1.x files have no colour count: the palette runs up to the pixels.
  BmpFile file;
  file.headerSize = 12;
  file.width = 3;
  file.bits = 8;
  file.palette = {0x010203, 0x040506};
  // Index 7 lies past the two stored entries, and the fourth byte only pads the row to four bytes.
  // A decoder that assumed all 256 entries would read the pixels as palette.
  file.pixels = {1, 0, 7, 0};
  EXPECT_EQ(DecodeOk(file, 3, 1), (std::vector<std::uint32_t>{0x040506, 0x010203, kBlack}));
}

TEST(BmpPalette, OversizePaletteUsesItsFirst256Entries) {
  BmpFile file;
  file.width = 2;
  file.bits = 8;
  // An 8-bit index reaches 255 at most, so the last 44 entries can never be used. They still take
  // up room in the file, and a decoder that skipped only 256 of them would read palette bytes as
  // pixels.
  file.colorsUsed = 300;
  file.palette = Palette(300);
  file.pixels = {255, 3, 0, 0};
  EXPECT_EQ(DecodeOk(file, 2, 1), (std::vector<std::uint32_t>{Colour(255), Colour(3)}));
}

// --- True colour ---------------------------------------------------------------

class TrueColourRows : public testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(TrueColourRows, TwentyFourBitRowsLandInOrderWithoutTheirPadding) {
  const auto [width, topDown] = GetParam();
  constexpr int kHeight = 3;
  // With widths of at most 5, y * 16 + x is different for every pixel, so a shifted or swapped
  // pixel changes the result.
  const auto colour = [&](int x, int y) { return Colour(static_cast<unsigned>(y * 16 + x)); };
  BmpFile file;
  file.width = width;
  // A negative height marks rows stored top first. The picture's height is still 3, which is what
  // DecodeOk checks.
  file.height = topDown ? -kHeight : kHeight;
  for (int stored = 0; stored < kHeight; ++stored) {
    // With three rows stored bottom first, stored row 0 is picture row 2 and stored row 2 is
    // picture row 0. Top-down files need no flip.
    const int y = topDown ? stored : kHeight - 1 - stored;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      // Pixels are stored blue, green, red, so the low byte of the colour goes first. The filler
      // added after each row is 0xEE rather than zero, so padding mistaken for a pixel would give
      // a visible colour.
      file.pixels.insert(file.pixels.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                             static_cast<std::uint8_t>(c >> 16)});
    }
    while (file.pixels.size() % 4 != 0) file.pixels.push_back(0xEE);
  }
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < width; ++x) expected.push_back(colour(x, y));
  }
  EXPECT_EQ(DecodeOk(file, width, kHeight), expected);
}

// Widths 1 to 5 give rows of 3, 6, 9, 12 and 15 bytes, which need 1, 2, 3, 0 and 1 bytes of
// padding. That covers every possible amount.
INSTANTIATE_TEST_SUITE_P(Bmp, TrueColourRows, testing::Combine(testing::Values(1, 2, 3, 4, 5), testing::Bool()));

TEST(BmpTrueColour, TopDownPalettedRowsComeInStoredOrder) {
  BmpFile file;
  file.width = 1;
  file.height = -2;
  file.bits = 8;
  file.palette = Palette(4);
  // Each one-pixel row takes four bytes, of which three are padding. Index 1 is stored first and
  // must come out on top.
  file.pixels = {1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(DecodeOk(file, 1, 2), (std::vector<std::uint32_t>{Colour(1), Colour(2)}));
}

TEST(BmpTrueColour, ThirtyTwoBitIgnoresTheFourthByte) {
  BmpFile file;
  file.width = 2;
  file.bits = 32;
  // The fourth bytes differ, 0x00 and 0x80, yet neither may change the colour. Read as alpha, the
  // second would mix its pixel with white.
  file.pixels = {0x30, 0x20, 0x10, 0x00, 0x33, 0x22, 0x11, 0x80};
  EXPECT_EQ(DecodeOk(file, 2, 1), (std::vector<std::uint32_t>{0x102030, 0x112233}));
}

// One 16 or 32-bit pixel value and the colour it must give.
struct PixelCase {
  const char* name;
  std::uint32_t value;
  std::uint32_t expected;
};

// Lays the cases side by side in a picture one row high. The file is taken by value because width
// and pixels are filled in here; callers set only the depth, header and masks.
std::vector<std::uint32_t> DecodePixels(BmpFile file, const std::vector<PixelCase>& cases) {
  const int bytes = file.bits / 8;
  file.width = static_cast<std::int32_t>(cases.size());
  for (const auto& c : cases) {
    // Values are stored low byte first: 0x7FFF at 16 bits becomes FF 7F. Five such pixels take 10
    // bytes, and the row is then padded to 12.
    for (int i = 0; i < bytes; ++i) file.pixels.push_back(static_cast<std::uint8_t>(c.value >> (8 * i)));
  }
  while (file.pixels.size() % 4 != 0) file.pixels.push_back(0);
  return DecodeOk(file, file.width, 1);
}

void ExpectPixels(const BmpFile& file, const std::vector<PixelCase>& cases) {
  const auto pixels = DecodePixels(file, cases);
  // DecodeOk returns nothing when the status is wrong, so this must stop the function before the
  // loop indexes past the end of the empty vector.
  ASSERT_EQ(pixels.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(pixels[i], cases[i].expected) << cases[i].name << std::hex << " got 0x" << pixels[i];
  }
}

TEST(BmpBitfields, SixteenBitDefaultIs555WithTheTopBitIgnored) {
  BmpFile file;
  // With no masks given, the fields are 5 bits each. 0x3DEF holds 15 in all three, and 15 * 255 /
  // 31 is 123.4, hence 0x7B. 0xFC00 is full red plus the top bit, which must not reach any
  // channel.
  file.bits = 16;
  ExpectPixels(file, {
                         {"white", 0x7FFF, kWhite},
                         {"red with the unused bit set", 0xFC00, 0xFF0000},
                         {"green", 0x03E0, 0x00FF00},
                         {"lowest blue step, 255/31 rounded", 0x0001, 0x000008},
                         {"middle grey, 15*255/31 rounded", 0x3DEF, 0x7B7B7B},
                     });
}

TEST(BmpBitfields, Masks565AfterAWindows3Header) {
  BmpFile file;
  file.bits = 16;
  file.compression = kBiBitfields;
  file.masksAfterHeader = {0xF800, 0x07E0, 0x001F};
  ExpectPixels(file, {
                         {"white", 0xFFFF, kWhite},
                         {"red", 0xF800, 0xFF0000},
                         {"lowest green step, 255/63 rounded", 0x0020, 0x000400},
                         {"blue", 0x001F, 0x0000FF},
                     });
}

TEST(BmpBitfields, ThirtyTwoBitChannelsInAnyOrderAndWidth) {
  BmpFile file;
  file.bits = 32;
  file.compression = kBiBitfields;
  // Green occupies bits 11 to 21, so 0x00200000 holds 1024 and scales to 127.6, rounded to 0x80.
  // Blue 5 scales to 0.62 and must give 1, where plain integer division would give 0.
  file.masksAfterHeader = {0xFFC00000, 0x003FF800, 0x000007FF};  // 10-11-11 bits
  ExpectPixels(file, {
                         {"white", 0xFFFFFFFF, kWhite},
                         {"red only", 0xFFC00000, 0xFF0000},
                         {"half green, 1024*255/2047 rounded", 0x00200000, 0x008000},
                         {"lowest blue step", 0x00000001, 0x000000},
                         {"blue 5/2047 rounds to 1", 0x00000005, 0x000001},
                     });
}

TEST(BmpBitfields, MasksInsideA52ByteHeader) {
  BmpFile file;
  file.headerSize = 52;
  file.bits = 32;
  file.compression = kBiBitfields;
  // The masks come in the order red, green, blue, alpha. A 52-byte header has room for the first
  // three only. The pixel is stored as bytes 11 22 33 00, and red is the first of them.
  file.headerMasks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};  // red in the low byte
  ExpectPixels(file, {{"red low", 0x00332211, 0x112233}});
}

TEST(BmpBitfields, ZeroMaskGivesAZeroChannel) {
  BmpFile file;
  file.bits = 16;
  file.compression = kBiBitfields;
  // An empty mask has a largest value of 0, so its channel cannot be scaled by dividing by that
  // value. It has to be treated apart and stay 0 while red and green still scale to 255.
  file.masksAfterHeader = {0xFF00, 0x00FF, 0};
  ExpectPixels(file, {{"no blue", 0xFFFF, 0xFFFF00}});
}

TEST(BmpAlpha, Version5AlphaIsCompositedOverWhite) {
  BmpFile file;
  file.headerSize = 124;
  file.bits = 32;
  file.compression = kBiBitfields;
  // Alpha 0x80 is 128, so white keeps a weight of 255 - 128 = 127 over black, which gives 127 or
  // 0x7F. The transparent pixel turns white only because other pixels in the same picture have
  // non-zero alpha; a picture with zero alpha throughout is taken as opaque.
  file.headerMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  ExpectPixels(file, {
                         {"opaque red", 0xFFFF0000, 0xFF0000},
                         {"transparent red", 0x00FF0000, kWhite},
                         {"half black, (255*127+127)/255", 0x80000000, 0x7F7F7F},
                     });
}

TEST(BmpAlpha, AlphaBitfieldsAfterAWindows3Header) {
  BmpFile file;
  file.bits = 32;
  file.compression = kBiAlphaBitfields;
  // The fourth mask is alpha and sits in the third byte here, with red on top. So 0xFF000000 is
  // full red with alpha 0, and 0xFFFF0000 is the same red with alpha 255.
  file.masksAfterHeader = {0xFF000000, 0x0000FF00, 0x000000FF, 0x00FF0000};
  ExpectPixels(file, {{"transparent", 0xFF000000, kWhite}, {"opaque red", 0xFFFF0000, 0xFF0000}});
}

TEST(BmpAlpha, SixteenBitFourBitAlpha) {
  BmpFile file;
  file.headerSize = 108;
  file.bits = 16;
  file.compression = kBiBitfields;
  file.headerMasks = {0x0F00, 0x00F0, 0x000F, 0xF000};
  // The top four bits are alpha: 15 must scale to fully opaque, and 0 leaves only the white
  // background, whatever the red field holds.
  ExpectPixels(file, {{"opaque blue", 0xF00F, 0x0000FF}, {"clear", 0x0F00, kWhite}});
}

TEST(BmpAlpha, AnAlphaChannelThatIsZeroEverywhereMeansOpaque) {
  BmpFile file;
  file.headerSize = 124;
  file.bits = 32;
  file.compression = kBiBitfields;
  file.headerMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // The same header and red value as in the compositing test give red here instead of white,
  // because no pixel has any alpha. The choice depends on the whole picture and cannot be made
  // pixel by pixel.
  ExpectPixels(file, {{"red", 0x00FF0000, 0xFF0000}, {"black", 0x00000000, kBlack}});
}

TEST(BmpAlpha, UncompressedVersion5IgnoresItsAlphaMask) {
  // Windows draws 32-bit BI_RGB pixels opaque whatever the header says.
  BmpFile file;
  file.headerSize = 124;
  file.bits = 32;
  file.headerMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  // The second pixel has a non-zero top byte, so the rule for channels that are zero throughout
  // cannot explain an opaque result. Were the mask used, the red pixel would turn white and the
  // green one pale.
  ExpectPixels(file, {{"red, alpha byte zero", 0x00FF0000, 0xFF0000}, {"green", 0x4000FF00, 0x00FF00}});
}

// --- Run-length codes ---------------------------------------------------------

// A 4-entry palette: index i is Colour(i).
BmpFile RleFile(std::uint32_t compression, int width, int height, std::vector<std::uint8_t> codes) {
  // Codes go into the file as given, with no end code added, so a test can stop its data at any
  // byte. Height may be negative, for the refusal of top-down files.
  BmpFile file;
  file.width = width;
  file.height = height;
  file.compression = compression;
  if (compression == kBiRle24) {
    // Compression 4 means run-length 24-bit data in this OS/2 layout, so the header size must go
    // with it. Its codes carry whole colours, and no palette is set.
    file.headerSize = 64;
    file.bits = 24;
  } else {
    file.bits = compression == kBiRle8 ? 8 : 4;
    // The palette covers every index a code can hold, 256 for bytes and 16 for half bytes. So
    // Rle8HighIndex can expect Colour(200), and a black pixel would mean a wrong lookup.
    file.palette = Palette(compression == kBiRle8 ? 256 : 16);
  }
  file.pixels = std::move(codes);
  return file;
}

struct RleCase {
  const char* name;
  std::uint32_t compression;
  int width;
  int height;
  // Codes start with the bottom row, the reverse of the expected pixels, so the first codes of a
  // case describe the last row listed in its result.
  std::vector<std::uint8_t> codes;
  std::vector<std::uint32_t> expected;  // top row first
};

void PrintTo(const RleCase& c, std::ostream* out) { *out << c.name; }

class RunLength : public testing::TestWithParam<RleCase> {};

TEST_P(RunLength, PaintsExactlyWhatTheCodesSay) {
  const RleCase& c = GetParam();
  EXPECT_EQ(DecodeOk(RleFile(c.compression, c.width, c.height, c.codes), c.width, c.height), c.expected);
}

// These are set at run time by calling Colour, in the order they are declared. The table of cases
// copies their values, so they must stay above it.
const std::uint32_t A = Colour(1);
const std::uint32_t B = Colour(2);
const std::uint32_t C = Colour(3);
constexpr std::uint32_t W = kWhite;

// A non-zero count repeats the next value. After a zero, 0 ends the line, 1 ends the bitmap, 2
// moves by the next two bytes, and 3 or more copies that many pixels, padded to an even number of
// bytes. In Rle8DeltaSkipsPixels, {1, 1} paints A at column 0, {0, 2, 2, 1} moves from column 1 to
// column 3 one row up, and {1, 2} paints B there. Unpainted pixels stay white. In RLE4 the high
// half comes first: {5, 0x12} gives 1, 2, 1, 2, 1.
const RleCase kRleCases[] = {
    {"Rle8RunsAndAbsoluteWithPadding",
     kBiRle8,
     4,
     2,
     {4, 1, 0, 0, 0, 3, 1, 2, 1, 0, 0, 1},
     {A, B, A, W, /**/ A, A, A, A}},
    {"Rle8RunPastTheEdgeIsCutNotWrapped", kBiRle8, 3, 2, {5, 1, 0, 0, 2, 2, 0, 1}, {B, B, W, /**/ A, A, A}},
    {"Rle8AbsolutePastTheEdgeIsCut", kBiRle8, 2, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {A, B}},
    {"Rle8DeltaSkipsPixels",
     kBiRle8,
     4,
     3,
     {1, 1, 0, 2, 2, 1, 1, 2, 0, 1},
     {W, W, W, W, /**/ W, W, W, B, /**/ A, W, W, W}},
    {"Rle8EndOfBitmapEndsEarly", kBiRle8, 2, 2, {1, 1, 0, 1, 2, 2}, {W, W, /**/ A, W}},
    {"Rle8DeltaPastTheTopEnds", kBiRle8, 2, 2, {1, 1, 0, 2, 0, 9, 2, 2}, {W, W, /**/ A, W}},
    {"Rle8MissingEndOfBitmapAfterTheLastRow", kBiRle8, 1, 2, {1, 1, 0, 0, 1, 2, 0, 0}, {B, /**/ A}},
    {"Rle8MissingEndOfBitmapAfterACompleteLastRow", kBiRle8, 2, 2, {2, 1, 0, 0, 2, 3}, {C, C, /**/ A, A}},
    {"Rle8HighIndex", kBiRle8, 1, 1, {1, 200, 0, 1}, {Colour(200)}},
    // Rows of 12 bytes have no padding: a pixel written past the row's end shows.
    {"Rle8RunAndAbsoluteEndingAtTheRowsEnd",
     kBiRle8,
     4,
     2,
     {3, 1, 1, 2, 0, 0, 0, 4, 2, 1, 2, 1, 0, 1},
     {B, A, B, A, /**/ A, A, A, B}},
    {"Rle8RunsOfOneAndTwoAtTheRowsEnd",
     kBiRle8,
     3,
     3,
     {2, 1, 1, 2, 0, 0, 1, 3, 2, 1, 0, 0, 2, 1, 2, 2, 0, 1},
     {A, A, B, /**/ C, A, A, /**/ A, A, B}},
    // A run of two with one pixel of the row left: one painted, nothing past the row.
    {"Rle8RunOfTwoAtTheLastPixelIsCut",
     kBiRle8,
     3,
     2,
     {2, 1, 2, 2, 0, 0, 1, 3, 2, 1, 2, 2, 0, 1},
     {C, A, A, /**/ A, A, B}},
    {"Rle8PixelsSkippedAfterARunStayWhite",
     kBiRle8,
     5,
     2,
     {0, 3, 1, 2, 1, 0, 0, 2, 1, 0, 1, 2, 0, 0, 2, 1, 0, 2, 1, 0, 0, 3, 2, 1, 2, 0, 0, 1},
     {A, A, W, B, A, /**/ A, B, A, W, B}},
    {"Rle8DeltaPastTheRightEdgeDropsPixelsUntilTheLineEnds",
     kBiRle8,
     3,
     3,
     {1, 1, 0, 2, 9, 1, 2, 2, 0, 0, 1, 3, 0, 1},
     {C, W, W, /**/ W, W, W, /**/ A, W, W}},
    {"Rle4AlternatingRunsAndOddAbsolute",
     kBiRle4,
     8,
     2,
     {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1},
     {A, B, Colour(3), Colour(4), Colour(5), W, W, W, /**/ A, B, A, B, A, Colour(3), Colour(4), Colour(5)}},
    {"Rle4RunPastTheEdgeIsCut", kBiRle4, 3, 1, {7, 0x21, 0, 1}, {B, A, B}},
    {"Rle4AbsolutePastTheEdgeIsCut", kBiRle4, 3, 1, {0, 5, 0x12, 0x31, 0x20, 0, 0, 1}, {A, B, C}},
    {"Rle24RunAndAbsolute",
     kBiRle24,
     5,
     1,
     {2, 0x30, 0x20, 0x10, 0, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 1},
     {0x102030, 0x102030, 0x030201, 0x060504, 0x090807}},
    {"Rle24RunPastTheEdgeIsCut", kBiRle24, 4, 1, {6, 0x30, 0x20, 0x10, 0, 1}, std::vector<std::uint32_t>(4, 0x102030)},
};

// The case names become test names, so each must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Bmp, RunLength, testing::ValuesIn(kRleCases),
                         [](const auto& tested) { return tested.param.name; });

TEST(BmpRunLength, DataEndingBeforeTheLastRowAreTruncated) {
  // The picture is one pixel wide and three rows high, and no list gets as far as the third row. A
  // missing end code is forgiven only once the last row is complete, as two cases in the table
  // above show.
  const std::vector<std::vector<std::uint8_t>> cuts = {
      {1, 1, 0, 0},           // one row of three, no end code
      {1, 1, 0, 0, 0, 5, 1},  // absolute run cut off
      {1, 1, 0, 2, 1},        // delta cut off
  };
  for (const auto& codes : cuts) {
    ExactRowCanvas canvas;
    EXPECT_EQ(Decode(RleFile(kBiRle8, 1, 3, codes).Bytes(), canvas), Status::Truncated);
  }
}

// The status is a failure, yet the canvas keeps what was decoded, so DecodeOk is given Truncated
// and still compares pixels. In the second check {1, 3} leaves the last row one pixel short; the
// table's {2, 3} fills it and is accepted without an end code.
TEST(BmpRunLength, DataCutInsideARunShowWhatTheyHold) {
  // The absolute run of four has two of its pixels; the row above stays white.
  EXPECT_EQ(DecodeOk(RleFile(kBiRle8, 4, 2, {0, 4, 1, 2}), 4, 2, Status::Truncated),
            (std::vector<std::uint32_t>{W, W, W, W, /**/ A, B, W, W}));
  // Cut inside the last row, after a run or an absolute run that leave it
  // short: cut all the same, the rest of the row white.
  EXPECT_EQ(DecodeOk(RleFile(kBiRle8, 2, 2, {2, 1, 0, 0, 1, 3}), 2, 2, Status::Truncated),
            (std::vector<std::uint32_t>{C, W, /**/ A, A}));
  // The absolute run promises three pixels and holds two. Both are painted as B and C, and the
  // third stays white.
  EXPECT_EQ(DecodeOk(RleFile(kBiRle8, 3, 2, {3, 1, 0, 0, 0, 3, 2, 3}), 3, 2, Status::Truncated),
            (std::vector<std::uint32_t>{B, C, W, /**/ A, A, A}));
  // An RLE24 run without its colour paints nothing.
  EXPECT_EQ(DecodeOk(RleFile(kBiRle24, 2, 2, {1, 0x30, 0x20, 0x10, 3, 0x30}), 2, 2, Status::Truncated),
            (std::vector<std::uint32_t>{W, W, /**/ 0x102030, W}));
}

// Run-length pictures are stored bottom row first only, so a negative height is a header error,
// found before the canvas is asked for memory.
TEST(BmpRunLength, TopDownIsRefused) {
  ExactRowCanvas canvas;
  EXPECT_EQ(Decode(RleFile(kBiRle8, 2, -2, {2, 1, 0, 1}).Bytes(), canvas), Status::BadHeader);
  EXPECT_EQ(canvas.allocations, 0);
}

TEST(BmpRunLength, TinyDataDeclaringAHugePictureAreRefusedBeforeAllocating) {
  // Two bytes of code paint at most 255 pixels: 1000 bytes cannot cover
  // 10000 x 10000.
  std::vector<std::uint8_t> codes(1000, 0);
  // The first code is now {0, 1}, a valid end of bitmap, which in a small picture would simply end
  // early. Here the 500 pairs could paint at most 127,500 of 100 million pixels. The size itself
  // is within the 120-megapixel limit, so the refusal comes from comparing the data with the
  // picture.
  codes[1] = 1;
  ExactRowCanvas canvas;
  EXPECT_EQ(Decode(RleFile(kBiRle8, 10000, 10000, codes).Bytes(), canvas), Status::Truncated);
  EXPECT_EQ(canvas.allocations, 0);
}

TEST(BmpRunLength, DataThatCouldCoverThePictureAreAccepted) {
  // 255-pixel runs and an end of line per row: the densest code there is.
  constexpr int kWidth = 255;
  constexpr int kHeight = 4;
  std::vector<std::uint8_t> codes;
  // Each row costs four bytes, so 16 bytes paint 1020 pixels. This keeps the check on tiny data
  // from becoming too strict. The data end with an end of line and no end of bitmap, which is
  // accepted after the last row.
  for (int y = 0; y < kHeight; ++y) codes.insert(codes.end(), {255, 1, 0, 0});
  const auto pixels = DecodeOk(RleFile(kBiRle8, kWidth, kHeight, codes), kWidth, kHeight);
  EXPECT_EQ(pixels, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, A));
}

// --- Header quirks that real files carry ------------------------------------

TEST(BmpQuirks, PixelOffsetIntoTheHeadersOrPastTheEndMeansAfterThePalette) {
  // The pixels really start at 14 + 40 + 8 = 62. The offsets tried are zero, one inside the info
  // header and one far past the end, and each must be replaced by that position.
  for (const std::uint32_t offset : {0u, 20u, 1u << 30}) {
    BmpFile file;
    file.width = 2;
    file.bits = 8;
    file.colorsUsed = 2;
    file.palette = {0x0000FF, 0x00FF00};
    file.pixels = {1, 0, 0, 0};
    file.pixelOffset = offset;
    EXPECT_EQ(DecodeOk(file, 2, 1), (std::vector<std::uint32_t>{0x00FF00, 0x0000FF})) << offset;
  }
}

TEST(BmpQuirks, GapBetweenPaletteAndPixelsIsSkipped) {
  BmpFile file;
  file.width = 2;
  file.bits = 8;
  file.colorsUsed = 2;
  file.palette = {0x0000FF, 0x00FF00};
  file.pixels = {9, 9, 9, 9, 1, 0, 0, 0};  // four filler bytes first
  // File header, info header, two palette entries of four bytes, then the filler: 66. Starting at
  // 62 instead would read index 9, which is past the palette and would show black.
  file.pixelOffset = 14 + 40 + 8 + 4;
  EXPECT_EQ(DecodeOk(file, 2, 1), (std::vector<std::uint32_t>{0x00FF00, 0x0000FF}));
}

TEST(BmpQuirks, WrongFileSizeAndTrailingBytesAreHarmless) {
  BmpFile file;
  file.pixels = {0x30, 0x20, 0x10, 0, 0xDE, 0xAD, 0xBE, 0xEF};
  // The declared size is smaller than the headers alone. A decoder that trusted it would find no
  // pixels, so the real length of the data has to count.
  file.fileSizeField = 26;
  EXPECT_EQ(DecodeOk(file, 1, 1), (std::vector<std::uint32_t>{0x102030}));
}

TEST(BmpQuirks, ZeroBitfieldMasksFallBackToTheDefaultLayout) {
  BmpFile file;
  file.bits = 16;
  file.compression = kBiBitfields;
  // This differs from a single empty mask, which gives a zero channel. When all three are zero the
  // layout falls back to 5 bits per channel, so 0x7C00 is full red.
  file.masksAfterHeader = {0, 0, 0};
  ExpectPixels(file, {{"555 red", 0x7C00, 0xFF0000}});
}

TEST(BmpQuirks, BareDibWithBitfieldsFindsPixelsAfterTheMasks) {
  BmpFile file;
  file.wrapper = BmpFile::Wrapper::None;
  file.bits = 16;
  file.compression = kBiBitfields;
  // Without a file header there is no pixel offset, so the decoder has to add the three masks
  // itself: pixels start at 40 + 12 = 52. Starting at 40 would read the red mask as the pixel.
  file.masksAfterHeader = {0xF800, 0x07E0, 0x001F};
  ExpectPixels(file, {{"565 green", 0x07E0, 0x00FF00}});
}

// --- Truncated files ----------------------------------------------------------

BmpFile Stripes(int height) {
  // Builds one 24-bit pixel per row, four bytes with padding. Rows are stored bottom first, so
  // Colour(0) is the lowest row and the last one in an expected list.
  BmpFile file;
  file.width = 1;
  file.height = height;
  for (int stored = 0; stored < height; ++stored) {
    const std::uint32_t c = Colour(static_cast<unsigned>(stored));
    file.pixels.insert(file.pixels.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                           static_cast<std::uint8_t>(c >> 16), 0});
  }
  return file;
}

TEST(BmpTruncated, MissingPaddingOfTheLastRowLosesNothing) {
  BmpFile file = Stripes(2);
  file.pixels.pop_back();
  EXPECT_EQ(DecodeOk(file, 1, 2), (std::vector<std::uint32_t>{Colour(1), Colour(0)}));
}

TEST(BmpTruncated, MostlyPresentPictureShowsItsRowsAndAWhiteRest) {
  BmpFile file = Stripes(4);
  // Ten of 16 bytes remain: two whole rows and two bytes of the third. The partial row is not
  // shown as a broken colour but left white like the missing one, and the result is Incomplete.
  file.pixels.resize(file.pixels.size() - 6);  // the top row and part of the next are gone
  EXPECT_EQ(DecodeOk(file, 1, 4, Status::Incomplete), (std::vector<std::uint32_t>{W, W, Colour(1), Colour(0)}));
}

TEST(BmpTruncated, MostlyMissingPictureIsRefusedBeforeAllocating) {
  BmpFile file = Stripes(4);
  // Seven of 16 bytes remain, against ten in the test above. Here too little is left to show, so
  // the answer is Truncated and no canvas is allocated.
  file.pixels.resize(7);
  ExactRowCanvas canvas;
  EXPECT_EQ(Decode(file.Bytes(), canvas), Status::Truncated);
  EXPECT_EQ(canvas.allocations, 0);
}

TEST(BmpTruncated, EveryPrefixOfAFileIsRefusedOrDecodedCleanly) {
  std::vector<BmpFile> files = {Stripes(3), RleFile(kBiRle4, 8, 2, {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 1})};
  BmpFile v5;
  v5.headerSize = 124;
  v5.bits = 32;
  v5.compression = kBiBitfields;
  v5.headerMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  v5.pixels = {1, 2, 3, 4};
  files.push_back(v5);
  for (const auto& file : files) {
    const auto bytes = file.Bytes();
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      // Each prefix gets a vector of its own length, so a read past the cut leaves the buffer
      // instead of landing on the rest of the file.
      const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
      ExactRowCanvas canvas;
      const Status status = Decode(prefix, canvas);
      // A cut file must never be reported as malformed: BadHeader or Unsupported would fail here.
      // Ok is allowed because losing only the last padding byte costs no pixel.
      EXPECT_TRUE(status == Status::Ok || status == Status::Incomplete || status == Status::Truncated ||
                  status == Status::NotRecognised)
          << size << ": " << StatusName(status);
      EXPECT_TRUE(canvas.PaddingIntact());
    }
  }
}

// --- Refusals -------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  BmpFile file;
  Status expected;
};

// Starts from an acceptable 2 x 2 picture at 8 bits, two rows of four bytes each, so a refusal
// comes from what the change did. The parameter is a plain function pointer, so lambdas passed in
// cannot capture anything.
BmpFile With(void (*change)(BmpFile&)) {
  BmpFile file;
  file.width = 2;
  file.height = 2;
  file.bits = 8;
  file.palette = Palette(4);
  file.pixels = std::vector<std::uint8_t>(8, 1);
  change(file);
  return file;
}

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsNamedAndNothingIsAllocated) {
  ExactRowCanvas canvas;
  const Status status = Decode(GetParam().file.Bytes(), canvas);
  EXPECT_EQ(status, GetParam().expected) << StatusName(status);
  EXPECT_EQ(canvas.allocations, 0);
}

// BadHeader stands for values that make no sense, Unsupported for known forms that are not
// decoded. In HugeTopDown, INT32_MIN has no positive counterpart in 32 bits, so the height must be
// widened before its sign is dropped; it is then 2,147,483,648 and TooWide.
const RefusalCase kRefusals[] = {
    {"NoPlanes", With([](BmpFile& f) { f.planes = 0; }), Status::BadHeader},
    {"TwoPlanes", With([](BmpFile& f) { f.planes = 2; }), Status::BadHeader},
    {"ZeroWidth", With([](BmpFile& f) { f.width = 0; }), Status::BadHeader},
    {"NegativeWidth", With([](BmpFile& f) { f.width = -2; }), Status::BadHeader},
    {"ZeroHeight", With([](BmpFile& f) { f.height = 0; }), Status::BadHeader},
    {"ThreeBitsPerPixel", With([](BmpFile& f) { f.bits = 3; }), Status::BadHeader},
    {"AbsurdBitCount", With([](BmpFile& f) { f.bits = 30000; }), Status::BadHeader},
    {"SixtyFourBit", With([](BmpFile& f) { f.bits = 64; }), Status::Unsupported},
    {"EmbeddedJpeg", With([](BmpFile& f) {
       f.bits = 0;
       f.compression = 4;
     }),
     Status::Unsupported},
    {"EmbeddedPng", With([](BmpFile& f) {
       f.bits = 0;
       f.compression = 5;
     }),
     Status::Unsupported},
    {"Huffman1D", With([](BmpFile& f) {
       // Number 3 means bitfields in Windows headers but Huffman coding in a 64-byte OS/2 header.
       // With that size the answer must be Unsupported, while bitfields at 8 bits are a BadHeader.
       f.bits = 1;
       f.headerSize = 64;
       f.compression = 3;
     }),
     Status::Unsupported},
    {"UnknownCompression", With([](BmpFile& f) { f.compression = 99; }), Status::BadHeader},
    {"Rle8On4Bits", With([](BmpFile& f) {
       f.bits = 4;
       f.compression = kBiRle8;
     }),
     Status::BadHeader},
    {"Rle4On8Bits", With([](BmpFile& f) { f.compression = kBiRle4; }), Status::BadHeader},
    {"BitfieldsOn8Bits", With([](BmpFile& f) { f.compression = kBiBitfields; }), Status::BadHeader},
    {"HeaderSize66", With([](BmpFile& f) { f.headerSize = 66; }), Status::BadHeader},
    {"HeaderSize200", With([](BmpFile& f) { f.headerSize = 200; }), Status::BadHeader},
    {"TooWide", With([](BmpFile& f) { f.width = 40000; }), Status::TooWide},
    {"TooManyPixels", With([](BmpFile& f) {
       f.width = 20000;
       f.height = 20000;
     }),
     Status::TooLarge},
    {"HugeTopDown", With([](BmpFile& f) { f.height = INT32_MIN; }), Status::TooWide},
    {"MasksCutOff", With([](BmpFile& f) {
       // No masks are added and everything after the header is removed, so the data end where the
       // masks should begin.
       f.bits = 16;
       f.compression = kBiBitfields;
       f.palette.clear();
       f.pixels.clear();
     }),
     Status::Truncated},
    {"NoPixelData", With([](BmpFile& f) { f.pixels.clear(); }), Status::Truncated},
};

INSTANTIATE_TEST_SUITE_P(Bmp, Refusal, testing::ValuesIn(kRefusals),
                         [](const auto& tested) { return tested.param.name; });

TEST(BmpRefusal, BytesThatAreNoBitmap) {
  const std::vector<std::vector<std::uint8_t>> inputs = {
      {}, {'B'}, {'G', 'I', 'F', '8', '9', 'a'}, std::vector<std::uint8_t>(64, 0), std::vector<std::uint8_t>(64, 0xFF)};
  // Filled with 0x00 or 0xFF, the first four bytes give a header size of 0 or 0xFFFFFFFF, neither
  // of which is a known layout. A lone B is half a signature and is not enough to claim the file.
  for (const auto& bytes : inputs) {
    ExactRowCanvas canvas;
    EXPECT_EQ(Decode(bytes, canvas), Status::NotRecognised);
  }
}

TEST(BmpRefusal, ShortFileHeaderIsTruncated) {
  // The signature is there, so the file counts as a bitmap. Its info header size is cut after two
  // of four bytes, which makes it Truncated rather than NotRecognised.
  const std::vector<std::uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0};
  ExactRowCanvas canvas;
  EXPECT_EQ(Decode(bytes, canvas), Status::Truncated);
}

TEST(BmpRefusal, CanvasRefusalIsPassedOn) {
  // The canvas is set up to refuse with this status. The file itself is good, so the status can
  // only have come from the canvas and must not be replaced by another.
  ExactRowCanvas canvas(Status::OutOfMemory);
  EXPECT_EQ(Decode(Stripes(2).Bytes(), canvas), Status::OutOfMemory);
}

// --- Sniffing --------------------------------------------------------------

struct SniffCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool expected;
};

// The wrapper is removed after the change has run, so the result is always a bare bitmap. With no
// signature to go by, SniffBmp has to judge it by its header fields.
std::vector<std::uint8_t> DibBytes(void (*change)(BmpFile&)) {
  BmpFile file = With(change);
  file.wrapper = BmpFile::Wrapper::None;
  return file.Bytes();
}

void PrintTo(const SniffCase& c, std::ostream* out) { *out << c.name; }

class Sniff : public testing::TestWithParam<SniffCase> {};

TEST_P(Sniff, ClaimsBitmapsOnly) { EXPECT_EQ(nv::SniffBmp(GetParam().bytes), GetParam().expected); }

// An uncompressed true-colour TGA header: id length 0, no colour map, type 2.
const std::vector<std::uint8_t> kTgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
// A TGA with a 40-byte id field: its image type byte keeps the first word from reading as a header size.
const std::vector<std::uint8_t> kTgaWithLongId = [] {
  // Read as one little-endian word, 40, 0, 2, 0 is 131,112 and not 40. The 'x' bytes added below
  // make the data longer than a 40-byte header, so their length is no reason to reject them.
  std::vector<std::uint8_t> bytes = {40, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  bytes.resize(64, 'x');
  return bytes;
}();

// Sniffing a bare bitmap checks more than its size field: one implausible plane count, depth,
// compression, width or palette size is enough for a no. The two TGA vectors must be defined above
// this table, which copies them while it is being initialised.
const SniffCase kSniffCases[] = {
    {"BmFile", Stripes(1).Bytes(), true},
    {"BitmapArray", With([](BmpFile& f) { f.wrapper = BmpFile::Wrapper::Array; }).Bytes(), true},
    {"BareDib40", DibBytes([](BmpFile&) {}), true},
    {"BareDib108", DibBytes([](BmpFile& f) { f.headerSize = 108; }), true},
    {"BareDib124", DibBytes([](BmpFile& f) { f.headerSize = 124; }), true},
    {"BareDibCore", DibBytes([](BmpFile& f) { f.headerSize = 12; }), true},
    {"BareDibRle8", DibBytes([](BmpFile& f) { f.compression = kBiRle8; }), true},
    {"BareDibTwoPlanes", DibBytes([](BmpFile& f) { f.planes = 2; }), false},
    {"BareDibBitCount3", DibBytes([](BmpFile& f) { f.bits = 3; }), false},
    {"BareDibRle4On8Bits", DibBytes([](BmpFile& f) { f.compression = kBiRle4; }), false},
    {"BareDibUnknownCompression", DibBytes([](BmpFile& f) { f.compression = 77; }), false},
    {"BareDibHeaderSize66", DibBytes([](BmpFile& f) { f.headerSize = 66; }), false},
    {"BareDibZeroWidth", DibBytes([](BmpFile& f) { f.width = 0; }), false},
    {"BareDibHugePalette", DibBytes([](BmpFile& f) { f.colorsUsed = 100000; }), false},
    {"Tga", kTgaHeader, false},
    {"TgaWithLongId", kTgaWithLongId, false},
    {"Empty", {}, false},
    {"JustB", {'B'}, false},
};

INSTANTIATE_TEST_SUITE_P(Bmp, Sniff, testing::ValuesIn(kSniffCases),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
