// DecodeGif against the public GIF suites: giflib's own decodings, the
// expected first-frame canvases of peterdn's suite and image-rs, and Pillow
// as a second decoder for every good file. Files without references must
// decode or be refused cleanly (ASan and UBSan watch).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

// A raw RGB screen as giflib's gif2rgb writes it.
Picture RawRgb(const fs::path& file, int width, int height) { return Picture{width, height, ReadBytes(file)}; }

TEST(GifConformance, GiflibPicturesMatchGif2rgb) {
  // The single-image files whose frame covers the screen and has no
  // transparency: gif2rgb's screen is then exactly the picture.
  struct Case {
    const char* name;
    int width, height;
  };
  const Case cases[] = {{"porsche", 320, 200},
                        {"solid2", 640, 400},
                        {"treescap", 40, 40},
                        {"treescap-interlaced", 40, 40},
                        {"gifgrid", 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(DecodeGif, ReadBytes(TestData(std::string("giflib/gif/pic/") + c.name + ".gif")));
    ASSERT_EQ(d.status, Status::Ok) << StatusText(d.status);
    const Picture expected =
        RawRgb(TestData(std::string("giflib/gif/reference/tests/") + c.name + ".rgb"), c.width, c.height);
    EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
  }
}

TEST(GifConformance, TransparentGiflibPictureIsWhiteWhereGif2rgbShowsIndexZero) {
  // x-trans.gif: transparent index 0 over the whole screen; gif2rgb ignores
  // transparency, so it shows colour 0 where we show white.
  const Decoded d = Decode(DecodeGif, ReadBytes(TestData("giflib/gif/pic/x-trans.gif")));
  ASSERT_EQ(d.status, Status::Ok);
  const Picture raw = RawRgb(TestData("giflib/gif/reference/tests/x-trans.rgb"), 100, 100);
  ASSERT_EQ(d.picture.width, 100);
  ASSERT_EQ(d.picture.height, 100);
  const std::uint8_t* colourZero = raw.At(0, 0);  // the corner is background, index 0
  int transparent = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint8_t* e = raw.At(x, y);
      const std::uint8_t* a = d.picture.At(x, y);
      const bool isZero = e[0] == colourZero[0] && e[1] == colourZero[1] && e[2] == colourZero[2];
      if (isZero) {
        ++transparent;
        ASSERT_TRUE(a[0] == 255 && a[1] == 255 && a[2] == 255) << x << "," << y;
      } else {
        ASSERT_TRUE(a[0] == e[0] && a[1] == e[1] && a[2] == e[2]) << x << "," << y;
      }
    }
  }
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, 100 * 100);
}

struct Reference {
  std::string gif;
  std::string png;  // expected first-frame canvas (RGBA)
};

// Compares our decode of each file with its reference PNG over white.
void ExpectMatchesReferences(const std::vector<Reference>& refs) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed to read the PNG references";
  std::vector<std::pair<fs::path, fs::path>> jobs;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    jobs.emplace_back(TestData(refs[i].png), ScratchDir() / ("gifref" + std::to_string(i) + ".ppm"));
  }
  ASSERT_TRUE(PillowDecodeAll(jobs, PillowOutput::OverWhite));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(refs[i].gif);
    const Decoded d = Decode(DecodeGif, ReadBytes(TestData(refs[i].gif)));
    ASSERT_EQ(d.status, Status::Ok) << StatusText(d.status);
    const std::optional<Picture> expected = ReadNetpbm(jobs[i].second);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(MaxDifference(d.picture, *expected), 0) << Difference(d.picture, *expected, 0);
  }
}

TEST(GifConformance, PeterdnSuiteFirstFrames) {
  const std::string dir = "peterdn-gif-test-suite/gif/gifs/";
  std::vector<Reference> refs = {{dir + "static_nontransparent.gif", dir + "frames/static_nontransparent.png"},
                                 {dir + "static_transparent.gif", dir + "frames/static_transparent.png"}};
  for (const char* name :
       {"animated_loop", "animated_loop_interlaced", "animated_loop_variable_delay", "animated_noloop",
        "animated_transparent_firstframerestoreprev_loop", "animated_transparent_frame_norestore_loop",
        "animated_transparent_frame_restorebackground_loop", "animated_transparent_frame_restoreprev_loop",
        "animated_transparent_loop", "animated_transparent_loop_frames_out_of_bounds",
        "animated_transparent_restoreprev_loop"}) {
    refs.push_back({dir + name + ".gif", dir + "frames/" + name + "-0.png"});
  }
  ExpectMatchesReferences(refs);
}

TEST(GifConformance, ImageRsFirstFrames) {
  std::vector<Reference> refs;
  for (const char* name : {"anim/any-disposal.gif", "anim/border_touching_layers.gif", "anim/interlaced.gif",
                           "anim/issue_1455_undersized.gif", "anim/mixed-disposal.gif", "anim/oob.gif",
                           "simple/alpha_gif_a.gif", "simple/issue_1455_oversized.gif", "simple/sample_1.gif"}) {
    refs.push_back({std::string("image-rs/gif/") + name, std::string("image-rs/gif/reference/") + name + ".png"});
  }
  ExpectMatchesReferences(refs);
}

// Every good GIF of the suites against Pillow's first frame over white.
TEST(GifConformance, GoodSuiteFilesMatchPillow) {
  // Where Pillow 9 differs from the suites' own references, which we follow
  // (and which the tests above check): it enlarges the screen to a frame
  // reaching past it, and it paints the screen outside the first frame in
  // the background colour rather than leaving it transparent.
  const std::vector<std::string> pillowDiffers = {"animated_transparent_loop_frames_out_of_bounds.gif", "oob.gif",
                                                  "issue_1455_oversized.gif", "border_touching_layers.gif",
                                                  "issue_1455_undersized.gif"};
  std::vector<fs::path> files;
  for (const char* dir : {"giflib/gif", "peterdn-gif-test-suite/gif", "image-rs/gif/anim", "image-rs/gif/simple"}) {
    for (const fs::path& f : FilesUnder(TestData(dir), ".gif")) {
      if (std::find(pillowDiffers.begin(), pillowDiffers.end(), f.filename().string()) == pillowDiffers.end()) {
        files.push_back(f);
      }
    }
  }
  ASSERT_GT(files.size(), 20u);
  files.push_back(TestData("libnsgif/gif/data/waves.gif"));
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed";
  std::vector<std::pair<fs::path, fs::path>> jobs;
  for (std::size_t i = 0; i < files.size(); ++i) {
    jobs.emplace_back(files[i], ScratchDir() / ("gifpil" + std::to_string(i) + ".ppm"));
  }
  ASSERT_TRUE(PillowDecodeAll(jobs, PillowOutput::OverWhite));
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].string());
    const Decoded d = Decode(DecodeGif, ReadBytes(files[i]));
    ASSERT_EQ(d.status, Status::Ok) << StatusText(d.status);
    const std::optional<Picture> expected = ReadNetpbm(jobs[i].second);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(MaxDifference(d.picture, *expected), 0) << Difference(d.picture, *expected, 0);
  }
}

// libnsgif's fuzzed and damaged files and image-rs's regression file: no
// references, only the rule that a decode ends cleanly with a sane picture.
TEST(GifConformance, DamagedSuiteFilesDecodeOrAreRefusedCleanly) {
  std::vector<fs::path> files = FilesUnder(TestData("libnsgif/gif"), "");
  ASSERT_GT(files.size(), 200u);
  for (const fs::path& f : FilesUnder(TestData("image-rs/gif/regression"), "")) files.push_back(f);
  int accepted = 0, refused = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const Decoded d = Decode(DecodeGif, ReadBytes(f));
    if (d.status == Status::Ok) {
      ++accepted;
      EXPECT_GT(d.picture.width, 0);
      EXPECT_GT(d.picture.height, 0);
    } else {
      ++refused;
    }
  }
  std::printf("libnsgif: %d decoded, %d refused\n", accepted, refused);
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace nv::test
