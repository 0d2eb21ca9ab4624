// The codec test kit checks what the codec tests rely on: the canvas sees a
// write past a row and pixels left unwritten, the netpbm reader reads what
// the tools write, and one quoting carries any path through the shell.

#include <gtest/gtest.h>

#include <string>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

TEST(ExactRowCanvas, SeesAWriteIntoTheGuardAfterARow) {
  ExactRowCanvas canvas;
  ASSERT_EQ(canvas.Allocate(3, 2), Status::Ok);
  // Three pixels take 9 bytes, so index 8 is the last one allowed and index 9 is the first guard
  // byte.
  canvas.Row(1)[8] = 0;  // the last byte of the last pixel
  EXPECT_TRUE(canvas.PaddingIntact());
  canvas.Row(1)[9] = 0;  // the first byte past it
  EXPECT_FALSE(canvas.PaddingIntact());
}

TEST(ExactRowCanvasDeathTest, StopsAtARowOutsideThePicture) {
  // Runs each death test in a freshly started process, which stays reliable if other threads
  // exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ExactRowCanvas canvas;
  ASSERT_EQ(canvas.Allocate(3, 2), Status::Ok);
  // Rows run from 0 to 1, so 2 is the first one past the end and -1 the last one before the start.
  EXPECT_DEATH(canvas.Row(2), "row 2 asked of a canvas of 2 rows");
  EXPECT_DEATH(canvas.Row(-1), "row -1 asked");
}

TEST(ExactRowCanvas, UnfilledRowsStartPoisonedAndFilledOnesWhite) {
  // A poison other than the default proves that the option is used.
  ExactRowCanvas unfilled({.unfilledPoison = 0x12});
  ASSERT_EQ(unfilled.AllocateUnfilled(2, 2), Status::Ok);
  EXPECT_EQ(unfilled.Pixel(1, 1), 0x121212u);
  EXPECT_EQ(unfilled.unfilled, 1);
  ExactRowCanvas filled;
  ASSERT_EQ(filled.Allocate(2, 2), Status::Ok);
  EXPECT_EQ(filled.Pixels(), std::vector<std::uint32_t>(4, 0xFFFFFF));
  EXPECT_EQ(filled.filled, 1);
  // Pixels() above has already read the whole picture, so this also shows that reading does not
  // create rows.
  EXPECT_EQ(filled.RowsTouched(), 0) << "rows cost memory only once asked for";
  // Only the lowest byte of 0xRRGGBB changes, which confirms that blue is stored first.
  filled.Row(1)[0] = 0x01;  // blue of the first pixel
  EXPECT_EQ(filled.Pixel(0, 1), 0xFFFF01u);
  EXPECT_EQ(filled.RowsTouched(), 1);
}

TEST(ExactRowCanvas, RefusesByTheLimitsTheCapAndTheScriptedStatus) {
  EXPECT_EQ(ExactRowCanvas().Allocate(0, 1), Status::BadHeader);
  EXPECT_EQ(ExactRowCanvas().Allocate(32768, 1), Status::TooWide);
  // 10 x 11 is 110 pixels, above the cap of 100 but far within the ordinary limits.
  EXPECT_EQ(ExactRowCanvas({.maxPixels = 100}).Allocate(10, 11), Status::TooLarge);
  ExactRowCanvas refusing(Status::OutOfMemory);
  EXPECT_EQ(refusing.Allocate(1, 1), Status::OutOfMemory);
  // The scripted refusal leaves the size at zero, yet the request is still counted.
  EXPECT_FALSE(refusing.Allocated());
  EXPECT_EQ(refusing.allocations, 1);
}

TEST(Netpbm, ReadsGreyRgbAndPamWithAlphaAndComments) {
  const TempDir dir;
  // Grey samples come back tripled, so 0x10 becomes 16, 16, 16, and an alpha sample stays last.
  // The case with a maximum of 15 expects its samples unscaled.
  const struct {
    const char* name;
    std::string bytes;
    int channels, maxValue;
    std::vector<std::uint8_t> samples;
  } cases[] = {
      {"grey.pgm", std::string("P5\n# made by hand\n2 1\n255\n") + "\x10\x20", 3, 255, {16, 16, 16, 32, 32, 32}},
      {"rgb.ppm", std::string("P6 1 1 15\n") + "\x01\x02\x03", 3, 15, {1, 2, 3}},
      {"ga.pam",
       std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n") + "\x40\x80",
       4,
       255,
       {64, 64, 64, 128}},
      {"rgba.pam",
       std::string("P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n") + "\x01\x02\x03\x04",
       4,
       255,
       {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir.Path() / c.name, Bytes(c.bytes.begin(), c.bytes.end()));
    const std::optional<Picture> p = ReadNetpbm(dir.Path() / c.name);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->channels, c.channels);
    EXPECT_EQ(p->maxValue, c.maxValue);
    EXPECT_EQ(p->samples, c.samples);
  }
  // A 2 x 2 RGB picture needs 12 sample bytes and this file has 3. It must be refused, not filled
  // up.
  const std::string shortFile = "P6 2 2 255\n\x01\x02\x03";
  WriteBytes(dir.Path() / "short.ppm", Bytes(shortFile.begin(), shortFile.end()));
  EXPECT_FALSE(ReadNetpbm(dir.Path() / "short.ppm").has_value());
  EXPECT_FALSE(ReadNetpbm(dir.Path() / "missing.ppm").has_value());
}

TEST(Netpbm, WhatItWritesReadsBack) {
  const TempDir dir;
  // Odd sides, so a mistake in row length or a swap of width and height would show.
  const Picture picture = GradientPicture(7, 5);
  WritePpm(dir.Path() / "p.ppm", picture);
  const std::optional<Picture> back = ReadNetpbm(dir.Path() / "p.ppm");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(MaxDifference(*back, picture), 0);
}

TEST(ReferenceTools, QuotingCarriesAnyPathThroughTheShell) {
  const TempDir dir;
  // The name holds what a shell treats specially: both kinds of quotes, a variable, a command in
  // backticks, a backslash, a semicolon and spaces.
  const fs::path odd = dir.Path() / "it's a \"$HOME\" `true` \\ file;.txt";
  ASSERT_EQ(RunShell("printf ok > " + Quote(odd)), 0);
  EXPECT_EQ(ReadBytes(odd), (Bytes{'o', 'k'}));
  // With broken quoting the path would split at a space or the semicolon, and the output could
  // land in another file while the command still succeeds.
  EXPECT_EQ(FilesUnder(dir.Path()).size(), 1u) << "the shell made no other file";
}

TEST(ReferenceTools, PythonStringCarriesAnyPathIntoAScript) {
  if (!HaveTool(kPython)) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 is missing";
  const TempDir dir;
  // In a Python literal the quote would end the string early and the backslash could start an
  // escape.
  const fs::path odd = dir.Path() / "it's a \\ file.txt";
  ASSERT_TRUE(RunPython("open(" + PythonString(odd) + ", 'w').write('ok')\n"));
  EXPECT_EQ(ReadBytes(odd), (Bytes{'o', 'k'}));
}

}  // namespace
}  // namespace nv::test
