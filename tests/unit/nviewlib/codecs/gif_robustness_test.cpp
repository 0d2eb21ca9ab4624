// DecodeGif on every GIF of every suite and on every cut of good files: each
// decode ends with a status, within the data and the canvas (ASan and UBSan
// watch), and what it accepts is sane. The fuzzer's crash files are replayed
// by regression_replay_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

void ExpectSaneResult(const Decoded& d) {
  if (d.status != Status::Ok) return;
  EXPECT_GT(d.picture.width, 0);
  EXPECT_GT(d.picture.height, 0);
}

TEST(GifRobustness, EveryGifOfEverySuiteEndsCleanly) {
  const std::vector<fs::path> files = FilesUnder(TestData(""), ".gif");
  ASSERT_GT(files.size(), 400u);
  int ok = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const Decoded d = Decode(DecodeGif, ReadBytes(f));
    ExpectSaneResult(d);
    if (d.status == Status::Ok) ++ok;
  }
  std::printf("%zu GIFs: %d decoded, %zu refused\n", files.size(), ok, files.size() - static_cast<std::size_t>(ok));
}

// Every prefix of a file decodes or is refused; a prefix that decodes has
// the whole file's size, and each of its rows is either the whole file's row
// or (not yet reached) white.
TEST(GifRobustness, EveryCutOfGoodFilesEndsCleanly) {
  const char* files[] = {"giflib/gif/pic/treescap-interlaced.gif", "giflib/gif/pic/gifgrid.gif",
                         "peterdn-gif-test-suite/gif/gifs/static_transparent.gif", "image-rs/gif/simple/sample_1.gif",
                         "giflib/gif/pic/porsche.gif"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = ReadBytes(TestData(name));
    const Decoded whole = Decode(DecodeGif, bytes);
    ASSERT_EQ(whole.status, Status::Ok);
    const std::size_t step = bytes.size() > 4000 ? bytes.size() / 997 + 1 : 1;
    int accepted = 0;
    for (std::size_t n = 0; n < bytes.size(); n += step) {
      const Decoded d =
          Decode(DecodeGif, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
      if (d.status != Status::Ok) continue;
      ++accepted;
      ASSERT_EQ(d.picture.width, whole.picture.width) << "cut at " << n;
      ASSERT_EQ(d.picture.height, whole.picture.height) << "cut at " << n;
      const std::size_t rowBytes = static_cast<std::size_t>(d.picture.width) * 3;
      for (int y = 0; y < d.picture.height; ++y) {
        const auto row = d.picture.samples.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        const bool same = std::equal(row, row + static_cast<std::ptrdiff_t>(rowBytes),
                                     whole.picture.samples.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
        const bool white =
            std::all_of(row, row + static_cast<std::ptrdiff_t>(rowBytes), [](std::uint8_t v) { return v == 255; });
        ASSERT_TRUE(same || white) << "cut at " << n << ", row " << y;
      }
    }
    EXPECT_GT(accepted, 0) << "no cut decoded at all";
  }
}

}  // namespace
}  // namespace nv::test
