// DecodeGif on files that real encoders write at test time: Pillow, whose
// palette we set so that the expected pixels are known exactly, and
// ImageMagick, whose own decode of its file is the reference.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gif_blocks.h"
#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

constexpr int kWidth = 41, kHeight = 27;  // odd sizes: every interlace pass is uneven

// The frame's flags byte in a GIF (0x80 local table, 0x40 interlaced), found
// by walking the blocks; nullopt if there is no image descriptor.
std::optional<std::uint8_t> FirstFrameFlags(const std::vector<std::uint8_t>& d) {
  const std::optional<std::size_t> p = FirstImageDescriptor(d);
  return p && *p + 9 < d.size() ? std::optional<std::uint8_t>(d[*p + 9]) : std::nullopt;
}

// Index of each pixel and the palette: 216 colours of a colour cube, the
// pixel pattern a smooth walk through it.
std::vector<int> Indices() {
  std::vector<int> idx;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) idx.push_back((x * 5 + y * 11 + (x * y) / 3) % 216);
  }
  return idx;
}

std::uint8_t Cube(int index, int channel) {
  const int level[] = {index / 36, (index / 6) % 6, index % 6};
  return static_cast<std::uint8_t>(level[channel] * 51);
}

// The picture our decoder must give for Indices(), with one index transparent.
Picture ExpectedPicture(int transparent) {
  Picture p{kWidth, kHeight, {}};
  for (int i : Indices()) {
    if (i == transparent) {
      p.samples.insert(p.samples.end(), {255, 255, 255});
    } else {
      p.samples.insert(p.samples.end(), {Cube(i, 0), Cube(i, 1), Cube(i, 2)});
    }
  }
  return p;
}

// Writes Indices() with the cube palette through Pillow with the given save options.
std::optional<std::vector<std::uint8_t>> PillowGif(const std::string& name, const std::string& options) {
  const fs::path out = ScratchDir() / (name + ".gif");
  std::string data;
  for (int i : Indices()) data += std::to_string(i) + ",";
  const std::string script =
      "from PIL import Image\n"
      "im = Image.new('P', (" +
      std::to_string(kWidth) + ", " + std::to_string(kHeight) +
      "))\n"
      "pal = []\n"
      "for i in range(256):\n"
      "    pal += [i // 36 * 51, i // 6 % 6 * 51, i % 6 * 51] if i < 216 else [0, 0, 0]\n"
      "im.putpalette(pal)\n"
      "im.putdata([" +
      data + "])\n" + "im.save(" + PythonString(out) + ", 'GIF'" + options + ")\n";
  if (!RunPython(script)) return std::nullopt;
  return ReadBytes(out);
}

class PillowGifs : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed";
  }
};

TEST_F(PillowGifs, PlainAndInterlacedGiveTheSamePixels) {
  for (const bool interlace : {false, true}) {
    SCOPED_TRACE(interlace ? "interlaced" : "plain");
    const auto bytes =
        PillowGif(interlace ? "interlaced" : "plain", interlace ? ", interlace=True" : ", interlace=False");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(FirstFrameFlags(*bytes).value_or(0xFF) & 0x40, interlace ? 0x40 : 0x00);
    const Decoded d = Decode(DecodeGif, *bytes);
    ASSERT_EQ(d.status, Status::Ok);
    const Picture expected = ExpectedPicture(-1);
    EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
  }
}

TEST_F(PillowGifs, TransparentIndexBecomesWhite) {
  const auto bytes = PillowGif("transparent", ", transparency=7");
  ASSERT_TRUE(bytes.has_value());
  const Decoded d = Decode(DecodeGif, *bytes);
  ASSERT_EQ(d.status, Status::Ok);
  const Picture expected = ExpectedPicture(7);
  EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
}

TEST_F(PillowGifs, LocalColourTableIsUsed) {
  // Pillow 9's include_color_table writes a local table that does not match
  // its pixels, so the local table is made here: Pillow's global table moves
  // into the frame, and a black decoy takes its place.
  auto bytes = PillowGif("local", ", interlace=False");
  ASSERT_TRUE(bytes.has_value());
  const std::uint8_t screenFlags = (*bytes)[10];
  ASSERT_TRUE(screenFlags & 0x80);
  const std::size_t tableSize = std::size_t{3} << ((screenFlags & 7) + 1);
  const std::vector<std::uint8_t> table(bytes->begin() + 13,
                                        bytes->begin() + 13 + static_cast<std::ptrdiff_t>(tableSize));
  std::fill(bytes->begin() + 13, bytes->begin() + 13 + static_cast<std::ptrdiff_t>(tableSize), 0);
  ASSERT_EQ(FirstFrameFlags(*bytes), std::optional<std::uint8_t>(0));
  // The descriptor is the first 0x2C after the screen's table and any extensions.
  std::size_t p = 13 + tableSize;
  while ((*bytes)[p] == 0x21) {
    p += 2;
    while ((*bytes)[p] != 0) p += (*bytes)[p] + 1u;
    ++p;
  }
  ASSERT_EQ((*bytes)[p], 0x2C);
  (*bytes)[p + 9] = static_cast<std::uint8_t>(0x80 | (screenFlags & 7));
  bytes->insert(bytes->begin() + static_cast<std::ptrdiff_t>(p + 10), table.begin(), table.end());

  const Decoded d = Decode(DecodeGif, *bytes);
  ASSERT_EQ(d.status, Status::Ok);
  const Picture expected = ExpectedPicture(-1);
  EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
}

TEST_F(PillowGifs, NoTrailerOrNoEndAtAllStillDecodes) {
  auto bytes = PillowGif("notrailer", "");
  ASSERT_TRUE(bytes.has_value());
  ASSERT_EQ(bytes->back(), 0x3B);
  const Picture expected = ExpectedPicture(-1);
  bytes->pop_back();  // no trailer
  Decoded d = Decode(DecodeGif, *bytes);
  ASSERT_EQ(d.status, Status::Ok);
  EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
  bytes->pop_back();  // no block terminator either
  d = Decode(DecodeGif, *bytes);
  ASSERT_EQ(d.status, Status::Ok);
  EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
}

// ImageMagick quantises a natural picture to 256 colours; its own decode of
// the file, flattened on white, is the reference.
TEST(ImageMagickGifs, QuantisedPicturesMatchImageMagicksDecode) {
  if (!HaveTool(kConvert)) GTEST_SKIP() << "SKIPPED: /usr/bin/convert (ImageMagick) is needed";
  const fs::path source = ScratchDir() / "im-source.ppm";
  WritePpm(source, GradientPicture(97, 61, 3));
  struct Case {
    const char* name;
    const char* options;
  };
  const Case cases[] = {{"im-plain", "-colors 256"},
                        {"im-interlaced", "-colors 256 -interlace GIF"},
                        {"im-dithered", "-colors 16 -dither FloydSteinberg"},
                        {"im-transparent", "-colors 64 -transparent-color white -fuzz 30% -transparent '#0000ff'"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path gif = ScratchDir() / (std::string(c.name) + ".gif");
    const fs::path ref = ScratchDir() / (std::string(c.name) + ".ppm");
    ASSERT_EQ(RunShell(std::string(kConvert) + " " + Quote(source) + " " + c.options + " " + Quote(gif)), 0);
    ASSERT_EQ(RunShell(std::string(kConvert) + " " + Quote(gif) + " -background white -flatten " + Quote(ref)), 0);
    const Decoded d = Decode(DecodeGif, ReadBytes(gif));
    ASSERT_EQ(d.status, Status::Ok);
    const std::optional<Picture> expected = ReadNetpbm(ref);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(MaxDifference(d.picture, *expected), 0) << Difference(d.picture, *expected, 0);
  }
}

}  // namespace
}  // namespace nv::test
