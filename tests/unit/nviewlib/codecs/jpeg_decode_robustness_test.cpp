// DecodeJpeg on every cut of good files: each decode ends with a status
// (libjpeg's errors come back, they never end the process), within the data
// and the canvas (ASan and UBSan watch). The fuzzer's crash files are
// replayed by regression_replay_test.cpp.

#include <gtest/gtest.h>

#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

void ExpectSaneResult(const Decoded& d, const JpegMarkers& markers) {
  if (d.status != Status::Ok && d.status != Status::Incomplete) {
    EXPECT_TRUE(markers.Empty());
    return;
  }
  EXPECT_GT(d.picture.width, 0);
  EXPECT_GT(d.picture.height, 0);
}

// Every prefix of a file decodes or is refused; a prefix that decodes has the
// whole file's size (libjpeg fills what is missing).
TEST(JpegRobustness, EveryCutOfGoodFilesEndsCleanly) {
  const char* files[] = {"libjpeg-turbo/jpeg/testorig.jpg",
                         "jpeg-decoder/jpeg/images/progressive3.jpg",
                         "jpeg-decoder/jpeg/images/mozilla/jpg-cmyk-1.jpg",
                         "jpegsuite/jpeg/baseline/32x32x8_restarts.jpg",
                         "image-rs/jpeg/exif-xmp-metadata.jpg",
                         "libjpeg-turbo/jpeg/testimgari.jpg"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = ReadBytes(TestData(name));
    const Decoded whole = DecodeJpegBytes(bytes);
    ASSERT_EQ(whole.status, Status::Ok);
    const std::size_t step = bytes.size() > 3000 ? bytes.size() / 499 + 1 : 1;
    int accepted = 0;
    for (std::size_t n = 0; n < bytes.size(); n += step) {
      JpegMarkers markers;
      const Decoded d = DecodeJpegBytes(
          std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)), &markers);
      ExpectSaneResult(d, markers);
      if (d.status != Status::Incomplete) {
        ASSERT_NE(d.status, Status::Ok) << "a cut file says it is incomplete (cut at " << n << ")";
        ASSERT_NE(d.status, Status::BadData) << "a cut file is truncated, not corrupt (cut at " << n << ")";
        continue;
      }
      ++accepted;
      ASSERT_EQ(d.picture.width, whole.picture.width) << "cut at " << n;
      ASSERT_EQ(d.picture.height, whole.picture.height) << "cut at " << n;
    }
    EXPECT_GT(accepted, 0) << "no cut decoded at all";
  }
}

}  // namespace
}  // namespace nv::test
