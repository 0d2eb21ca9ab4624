// The white fill of a new canvas is skipped only where the decoder writes
// every pixel itself: complete uncompressed bitmaps and JPEG. Wherever a
// decode may stop early or skip pixels (cut files, run-length codes) the
// rows still come white, so that what the data leave out shows white.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Library.h"
#include "MemoryCanvas.h"
#include "bmp_file_builder.h"
#include "kit/codec_test_kit.h"
#include "nviewlib_test_folder.h"
#include "picture_fixtures.h"

namespace {

using bmptest::BmpFile;
using bmptest::kWhite;
using bmptest::PackIndexRow;
using nv::Status;

// 0xRRGGBB of every pixel, top row first.
std::vector<std::uint32_t> PixelsOf(nv::Canvas& canvas) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < canvas.Height(); ++y) {
    // The row is fetched anew for each y, so padding between rows is never read as pixels. Bytes
    // lie blue, green, red: 00 00 FF becomes 0xFF0000.
    const std::uint8_t* row = canvas.Row(y);
    for (int x = 0; x < canvas.Width(); ++x, row += 3)
      pixels.push_back((std::uint32_t{row[2]} << 16) | (std::uint32_t{row[1]} << 8) | row[0]);
  }
  return pixels;
}

using nv::test::ExactRowCanvas;

// Records which allocation the decoder asked for. Rows asked for unfilled
// start as `poison`, so that any pixel the decoder leaves unwritten shows
// (two decodes with different poisons then differ there).
ExactRowCanvas PoisonCanvas(std::uint8_t poison) { return ExactRowCanvas({.unfilledPoison = poison}); }

// Rows that start white however they are asked for: the reference the
// skipped fill must match.
ExactRowCanvas WhiteCanvas() { return ExactRowCanvas({.unfilledPoison = 0xFF}); }

// --- The two allocations of the native canvas --------------------------------

TEST(MemoryCanvasFill, AllocateFillsEveryRowWhiteAndUnfilledKeepsTheSameLayout) {
  nv::MemoryCanvas white;
  ASSERT_EQ(white.Allocate(7, 5), Status::Ok);
  EXPECT_EQ(PixelsOf(white), std::vector<std::uint32_t>(35, kWhite));
  nv::MemoryCanvas unfilled;
  ASSERT_EQ(unfilled.AllocateUnfilled(7, 5), Status::Ok);
  EXPECT_EQ(unfilled.Width(), 7);
  EXPECT_EQ(unfilled.Height(), 5);
  EXPECT_EQ(unfilled.Stride(), white.Stride());
  // Row 4 lies four strides after row 0, so rows run downwards in memory without gaps of their
  // own.
  EXPECT_EQ(unfilled.Row(4) - unfilled.Row(0), static_cast<std::ptrdiff_t>(4 * white.Stride()));
}

TEST(MemoryCanvasFill, UnfilledChecksTheSameLimits) {
  // The limits are separate: 40000x1 is refused for its width though it has few pixels, and
  // 20000x20000 for its 400 million pixels though its width alone gets another verdict than 40000.
  const struct {
    int width, height;
    Status status;
  } cases[] = {{0, 5, Status::BadHeader},
               {5, -1, Status::BadHeader},
               {40000, 1, Status::TooWide},
               {20000, 20000, Status::TooLarge}};
  for (const auto& c : cases) {
    nv::MemoryCanvas canvas;
    EXPECT_EQ(canvas.AllocateUnfilled(c.width, c.height), c.status) << c.width << "x" << c.height;
    // A refused allocation must not leave the asked size behind, or callers would read rows that
    // do not exist.
    EXPECT_EQ(canvas.Width(), 0);
  }
}

// --- BMP ------------------------------------------------------------------------

std::uint32_t Colour(unsigned i) {
  // The odd factors take each channel through all 256 values, so no two palette entries agree.
  // Colour(0) is 0x0B07C8 and Colour(1) is 0x3062FD. No index below 256 gives 0xFFFFFF: red
  // reaches FF only at 228, where green is 0x13. White in a result is therefore never a drawn
  // pixel.
  return (((i * 37 + 11) & 0xFF) << 16) | (((i * 91 + 7) & 0xFF) << 8) | ((i * 53 + 200) & 0xFF);
}

constexpr int kWidth = 5;  // odd, so that 8 and 24-bit rows carry padding
constexpr int kHeight = 3;

BmpFile Paletted(int bits) {
  BmpFile file;
  file.width = kWidth;
  file.height = kHeight;
  file.bits = static_cast<std::uint16_t>(bits);
  for (unsigned i = 0; i < (1u << bits); ++i) file.palette.push_back(Colour(i));
  for (int y = 0; y < kHeight; ++y) {
    std::vector<unsigned> indices;
    // The remainder keeps each index inside the palette. At 4 bits the second stored row is 7, 10,
    // 13, 0, 3; at 8 bits the highest index is 12 + 14 = 26.
    for (int x = 0; x < kWidth; ++x) indices.push_back(static_cast<unsigned>(x * 3 + y * 7) % (1u << bits));
    const std::vector<std::uint8_t> row = PackIndexRow(indices, bits);
    file.pixels.insert(file.pixels.end(), row.begin(), row.end());
  }
  return file;
}

// True colour of 2, 3 or 4 bytes a pixel, rows padded to 4 bytes.
BmpFile TrueColour(int bits, std::uint32_t compression = 0) {
  BmpFile file;
  file.width = kWidth;
  file.height = kHeight;
  file.bits = static_cast<std::uint16_t>(bits);
  file.compression = compression;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Numbered in stored order: colours 0 to 4 fill the first stored row, which is the bottom of
      // the picture unless the height is negative.
      const std::uint32_t c = Colour(static_cast<unsigned>(y * kWidth + x));
      // Low byte first, so 24 bits give blue, green, red, and the fourth byte at 32 bits is 0. At
      // 16 bits only the low two bytes are kept, as a raw pattern and not a converted colour, so
      // such pictures can be compared with another decode but not with Colour.
      for (int b = 0; b < bits / 8; ++b) file.pixels.push_back(static_cast<std::uint8_t>(c >> (8 * b)));
    }
    while (file.pixels.size() % 4 != 0) file.pixels.push_back(0);
  }
  return file;
}

BmpFile TopDown(BmpFile file) {
  // A negative height is how a BMP says that its first stored row is the top one.
  file.height = -file.height;
  return file;
}

BmpFile Cut(BmpFile file, std::size_t bytes) {
  // Takes bytes from the end, which is the top row of a bottom-up picture. `bytes` must not exceed
  // the pixel data, or the unsigned difference wraps to a huge size.
  file.pixels.resize(file.pixels.size() - bytes);
  return file;
}

// A 4x2 picture whose codes are stored as given, with no check that they cover every pixel; the
// tests rely on that to leave gaps. Compression 1 is 8-bit run-length coding.
BmpFile Rle8(std::vector<std::uint8_t> codes) {
  BmpFile file;
  file.width = 4;
  file.height = 2;
  file.bits = 8;
  file.compression = 1;
  for (unsigned i = 0; i < 256; ++i) file.palette.push_back(Colour(i));
  file.pixels = std::move(codes);
  return file;
}

struct FullBmp {
  const char* name = nullptr;
  BmpFile file;
};

TEST(BmpFill, CompleteUncompressedPicturesSkipTheFillAndStillMatchAWhiteCanvas) {
  // Compression 3 means that the file names its own channel masks, here 5, 6 and 5 bits.
  BmpFile bitfields565 = TrueColour(16, 3);
  bitfields565.masksAfterHeader = {0xF800, 0x07E0, 0x001F};
  BmpFile alpha32 = TrueColour(32, 3);
  // A header of 124 bytes has room for the masks inside it, so they go into `headerMasks` and not
  // behind the header.
  alpha32.headerSize = 124;
  alpha32.headerMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
  // The picture cut by one byte still counts as complete: a 24-bit row is 15 bytes of pixels and 1
  // of padding, and only that last padding byte is gone.
  const FullBmp cases[] = {
      {"1-bit", Paletted(1)},
      {"4-bit", Paletted(4)},
      {"8-bit", Paletted(8)},
      {"16-bit 5-5-5", TrueColour(16)},
      {"16-bit bitfields 5-6-5", bitfields565},
      {"24-bit", TrueColour(24)},
      {"24-bit top-down", TopDown(TrueColour(24))},
      {"24-bit without the last row's padding", Cut(TrueColour(24), 1)},
      {"32-bit", TrueColour(32)},
      {"32-bit bitfields with alpha", alpha32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = c.file.Bytes();
    ExactRowCanvas reference = WhiteCanvas();
    ASSERT_EQ(nv::DecodeBmp(bytes, reference), Status::Ok);
    // A pixel the decoder skips stays white in the reference but is 0x000000 or 0x5A5A5A here, so
    // the comparison finds it. Two values keep one poison from passing by chance as the real
    // colour.
    for (const std::uint8_t poison : {std::uint8_t{0x00}, std::uint8_t{0x5A}}) {
      ExactRowCanvas canvas = PoisonCanvas(poison);
      ASSERT_EQ(nv::DecodeBmp(bytes, canvas), Status::Ok);
      EXPECT_EQ(canvas.unfilled, 1) << "the decoder writes every pixel: no fill needed";
      EXPECT_EQ(canvas.filled, 0);
      // The plus turns the byte into an int, which prints as a number and not as a character.
      EXPECT_EQ(PixelsOf(canvas), PixelsOf(reference)) << "poison " << +poison << " left in the picture";
    }
  }
}

// The test above compares two decodes, which could share a mistake; this one holds the result
// against the colours that were stored, beginning with Colour(10) at the top left.
TEST(BmpFill, CompleteTwentyFourBitPictureDecodesPixelExact) {
  ExactRowCanvas canvas = PoisonCanvas(0x5A);
  ASSERT_EQ(nv::DecodeBmp(TrueColour(24).Bytes(), canvas), Status::Ok);
  std::vector<std::uint32_t> expected;
  for (int y = kHeight - 1; y >= 0; --y)  // stored bottom row first
    for (int x = 0; x < kWidth; ++x) expected.push_back(Colour(static_cast<unsigned>(y * kWidth + x)));
  EXPECT_EQ(PixelsOf(canvas), expected);
}

struct PartialBmp {
  const char* name;
  BmpFile file;
  std::vector<std::uint32_t> expected;  // top row first
};

TEST(BmpFill, PicturesThatLeavePixelsOutStillComeWhite) {
  constexpr std::uint32_t W = kWhite;
  const auto c = [](unsigned i) { return Colour(i); };
  // Cutting 2 of the 24-bit bytes takes the padding and one byte of the last pixel, and a pixel in
  // part stays white. Cutting 9 at 32 bits leaves 11 of 20 bytes: two whole pixels. The first RLE8
  // list draws two of index 1, ends the line, skips two to the right, draws one of index 4 and
  // ends the picture. The second draws four of 7, ends the line, draws one of 9 and ends.
  const PartialBmp cases[] = {
      {"24-bit cut inside the top row's last pixel",
       Cut(TrueColour(24), 2),
       {c(10), c(11), c(12), c(13), W, /**/ c(5), c(6), c(7), c(8), c(9), /**/ c(0), c(1), c(2), c(3), c(4)}},
      {"24-bit without its top row",
       Cut(TrueColour(24), 16),
       {W, W, W, W, W, /**/ c(5), c(6), c(7), c(8), c(9), /**/ c(0), c(1), c(2), c(3), c(4)}},
      {"32-bit cut inside the top row",
       Cut(TrueColour(32), 9),
       {c(10), c(11), W, W, W, /**/ c(5), c(6), c(7), c(8), c(9), /**/ c(0), c(1), c(2), c(3), c(4)}},
      {"RLE8 with an early end of line and a skip",
       Rle8({2, 1, 0, 0, 0, 2, 2, 0, 1, 4, 0, 1}),
       {W, W, c(4), W, /**/ c(1), c(1), W, W}},
      {"RLE8 ending early", Rle8({4, 7, 0, 0, 1, 9, 0, 1}), {c(9), W, W, W, /**/ c(7), c(7), c(7), c(7)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    ExactRowCanvas canvas = PoisonCanvas(0x5A);
    const Status status = nv::DecodeBmp(k.file.Bytes(), canvas);
    // Either status will do, since both come with a picture to compare; after any other the pixels
    // would mean nothing.
    ASSERT_TRUE(status == Status::Ok || status == Status::Incomplete) << nv::StatusText(status);
    EXPECT_EQ(canvas.filled, 1) << "pixels are left out: the rows must start white";
    EXPECT_EQ(canvas.unfilled, 0);
    EXPECT_EQ(PixelsOf(canvas), k.expected);
  }
}

// --- JPEG -----------------------------------------------------------------------

TEST(JpegFill, EveryRowIsWrittenEvenWhenTheFileIsCut) {
  // libjpeg makes up whatever a cut file lacks, so the decoder asks for no
  // fill; two poisons must then give the same picture, whole or cut.
  const char* files[] = {"libjpeg-turbo/jpeg/testorig.jpg", "jpeg-decoder/jpeg/images/progressive3.jpg",
                         "jpeg-decoder/jpeg/images/mozilla/jpg-cmyk-1.jpg"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = nv::test::ReadBytes(nv::test::TestData(name));
    // Missing test data stops the test here and does not pass for a file that fails to decode.
    ASSERT_FALSE(bytes.empty());
    int decoded = 0;
    // Part 8 is the whole file. The size is multiplied before it is divided, so 1000 bytes cut at
    // part 3 give 375.
    for (int part = 1; part <= 8; ++part) {
      const std::vector<std::uint8_t> cut(bytes.begin(),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * part / 8));
      ExactRowCanvas zeros = PoisonCanvas(0x00);
      ExactRowCanvas fives = PoisonCanvas(0x5A);
      const Status status = nv::DecodeJpeg(cut, zeros, nullptr);
      // The same bytes must give the same status whatever the memory held before.
      ASSERT_EQ(nv::DecodeJpeg(cut, fives, nullptr), status);
      // A very short cut may end before there is any picture, so a refusal is passed over here and
      // the count after the loop limits how often that may happen.
      if (status != Status::Ok && status != Status::Incomplete) continue;
      ++decoded;
      EXPECT_EQ(zeros.unfilled, 1);
      EXPECT_EQ(zeros.filled, 0);
      EXPECT_EQ(PixelsOf(zeros), PixelsOf(fives)) << "a pixel left unwritten, cut at " << part << "/8";
    }
    // Without this bound the test would pass even if every cut were refused and no pixel compared.
    EXPECT_GE(decoded, 4) << "most cuts decode";
  }
}

// --- Through the library, into the native canvas (unfilled rows are zero) ----

class LibraryFill : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so neither the loaded picture nor the folder
  // carries over.
  nv::Library library_{nv::MakeMemoryCanvas};
  nvtest::ScratchFolder folder_;

  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = folder_ / name;
    // The stream is flushed and closed when it goes out of scope on return, so the file is
    // complete before Load opens the returned path.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
};

TEST_F(LibraryFill, CompleteBitmapLoadsPixelExact) {
  ASSERT_EQ(library_.Load(Write("full.bmp", nvtest::Bmp(6, 4))), Status::Ok);
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      // Packed in the same 0xRRGGBB form, top row first, that PixelsOf returns.
      const nvtest::Bgr p = nvtest::Expected(x, y);
      expected.push_back((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b);
    }
  EXPECT_EQ(PixelsOf(*library_.Picture()), expected);
}

TEST_F(LibraryFill, CutBitmapLoadsWithAWhiteRest) {
  // 6x4 at 24 bits: rows of 20 bytes stored bottom first; 24 bytes fewer
  // take the top row and the last pixel of the row below.
  std::vector<std::uint8_t> bytes = nvtest::Bmp(6, 4);
  // The last 4 of the 24 bytes are 2 of padding and 2 of the row's sixth pixel, so one byte of
  // that pixel remains and must not be drawn.
  bytes.resize(bytes.size() - 24);
  ASSERT_EQ(library_.Load(Write("cut.bmp", bytes)), Status::Incomplete);
  const std::vector<std::uint32_t> pixels = PixelsOf(*library_.Picture());
  ASSERT_EQ(pixels.size(), 24u);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(pixels[static_cast<std::size_t>(x)], kWhite) << "top row, x " << x;
  // Six pixels a row put x 5 of row 1 at 1 * 6 + 5 = 11; index 23 is the bottom right corner,
  // which the cut does not touch.
  EXPECT_EQ(pixels[11], kWhite) << "the second row's last pixel";
  EXPECT_EQ(pixels[10], 0x0000FFu) << "the second row's other pixels are there (blue)";
  EXPECT_EQ(pixels[23], 0x0000FFu);
}

}  // namespace
