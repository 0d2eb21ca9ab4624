// DecodeJpeg against the public JPEG suites. djpeg, built on the same
// libjpeg-turbo with the same settings, is the oracle for every file: where
// it writes a whole picture we must give exactly its pixels, and where it
// gives up we must refuse. The suites' own references (from other decoders)
// are checked with a tolerance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

std::vector<fs::path> AllSuiteJpegs() {
  std::vector<fs::path> files;
  for (const fs::path& f : FilesUnder(TestData(""), "")) {
    std::string ext = f.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".jpg" || ext == ".jpeg") files.push_back(f);
  }
  return files;
}

std::optional<Picture> Djpeg(const fs::path& jpeg, const std::string& name) {
  return DjpegDecode(jpeg, ScratchDir() / (name + ".pnm"));
}

TEST(JpegConformance, EverySuiteFileAgreesWithDjpeg) {
  if (!HaveTool(kDjpeg)) GTEST_SKIP() << "SKIPPED: /usr/bin/djpeg (libjpeg-turbo-progs) is needed";
  const std::vector<fs::path> files = AllSuiteJpegs();
  ASSERT_GT(files.size(), 500u);
  int matched = 0, refusedByBoth = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].string());
    const std::vector<std::uint8_t> bytes = ReadBytes(files[i]);
    const Decoded ours = DecodeJpegBytes(bytes);
    const std::optional<Picture> reference = Djpeg(files[i], "suite" + std::to_string(i));
    if (!reference) {
      EXPECT_NE(ours.status, Status::Ok) << "djpeg gives up on this file";
      ++refusedByBoth;
      continue;
    }
    // Damaged suite files decode as djpeg decodes them, and say so.
    ASSERT_TRUE(ours.status == Status::Ok || ours.status == Status::Incomplete) << StatusText(ours.status);
    EXPECT_EQ(MaxDifference(ours.picture, *reference), 0) << Difference(ours.picture, *reference, 0);
    ++matched;
  }
  std::printf("JPEG suites: %d files equal to djpeg, %d refused by both\n", matched, refusedByBoth);
  EXPECT_GT(matched, 300);
}

TEST(JpegConformance, OutOfScopeVariantsAreUnsupported) {
  // 12-bit samples have a status of their own, so that the refusal says why.
  for (const char* f : {"libjpeg-turbo/jpeg/monkey12.jpg", "jpegsuite/jpeg/extended_huffman/32x32x12_ycbcr.jpg"}) {
    EXPECT_EQ(DecodeJpegBytes(ReadBytes(TestData(f))).status, Status::DeepSamples) << f;
  }
  const char* files[] = {
      "jpegsuite/jpeg/lossless_huffman/32x32x8_ycbcr.jpg",         // lossless (SOF3)
      "jpegsuite/jpeg/lossless_arithmetic/32x32x8_grayscale.jpg",  // lossless (SOF11)
      "jpegsuite/jpeg/ls/32x32x8_grayscale.jpg",                   // JPEG-LS (SOF55)
      "jpegsuite/jpeg/baseline/32x32x8_dnl.jpg",                   // height given by a DNL marker
  };
  for (const char* f : files) {
    EXPECT_EQ(DecodeJpegBytes(ReadBytes(TestData(f))).status, Status::Unsupported) << f;
  }
}

struct SuiteReference {
  std::string jpeg;
  std::string reference;  // PNG or PPM
  int tolerance;          // per channel
  std::string why;
};

// The references other decoders made. Each tolerance is the measured
// difference, rounded up, with the reason it is not 0.
TEST(JpegConformance, SuiteReferencesWithinTolerance) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed to read the PNG references";
  std::vector<SuiteReference> refs = {
      {"libjpeg-turbo/jpeg/testorig.jpg", "libjpeg-turbo/jpeg/reference/testorig.ppm", 3, "the IJG's float IDCT"},
  };
  const std::string jd = "jpeg-decoder/jpeg/images/";
  for (const fs::path& png : FilesUnder(TestData(jd), ".png")) {
    fs::path jpeg = png;
    jpeg.replace_extension(".jpg");
    if (!fs::exists(jpeg)) continue;                      // the DCT-scaled references of rgb.jpg
    if (jpeg.filename() == "jpg-size-6x6.jpg") continue;  // a PNG file under a .jpg name
    refs.push_back({fs::relative(jpeg, TestData("")).string(), fs::relative(png, TestData("")).string(), 3,
                    "ImageMagick's settings and rounding"});
  }
  refs.push_back({"image-rs/jpeg/progressive/cat.jpg", "image-rs/jpeg/reference/progressive/cat.jpg.png", 8,
                  "image-rs's own IDCT and upsampling"});
  refs.push_back({"image-rs/jpeg/progressive/test.jpg", "image-rs/jpeg/reference/progressive/test.jpg.png", 8,
                  "image-rs's own IDCT and upsampling"});

  std::vector<std::pair<fs::path, fs::path>> jobs;
  for (std::size_t i = 0; i < refs.size(); ++i) {
    jobs.emplace_back(TestData(refs[i].reference), ScratchDir() / ("jref" + std::to_string(i) + ".ppm"));
  }
  ASSERT_TRUE(PillowDecodeAll(jobs, PillowOutput::OverWhite));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    SCOPED_TRACE(refs[i].jpeg);
    const Decoded d = DecodeJpegBytes(ReadBytes(TestData(refs[i].jpeg)));
    ASSERT_TRUE(d.status == Status::Ok || d.status == Status::Incomplete) << StatusText(d.status);
    const std::optional<Picture> expected = ReadNetpbm(jobs[i].second);
    ASSERT_TRUE(expected.has_value());
    const int diff = MaxDifference(d.picture, *expected);
    std::printf("%-60s max difference %d\n", refs[i].jpeg.c_str(), diff);
    EXPECT_LE(diff, refs[i].tolerance) << refs[i].why << ": " << Difference(d.picture, *expected, refs[i].tolerance);
  }
}

// EXIF and ICC segments of the suite files, against Pillow's reading of them.
TEST(JpegConformance, MetadataMatchesPillow) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed";
  const std::vector<fs::path> files = {TestData("image-rs/jpeg/exif-xmp-metadata.jpg"),
                                       TestData("image-rs/jpeg/portrait_2.jpg"),
                                       TestData("jpeg-decoder/jpeg/images/mozilla/jpg-srgb-icc.jpg"),
                                       TestData("pillow/jpeg/pil_sample_rgb.jpg"),
                                       TestData("pillow/jpeg/hopper_orientation_5.jpg"),
                                       TestData("pillow/jpeg/empty_gps_ifd.jpg"),
                                       TestData("serenity/jpeg/gradient_empty_icc.jpg"),
                                       TestData("jpeg-decoder/jpeg/images/ycck.jpg")};
  // Pillow writes, for each file, its EXIF payload and its reassembled ICC profile.
  std::string script = "from PIL import Image\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string base = (ScratchDir() / ("meta" + std::to_string(i))).string();
    script += "im = Image.open(" + PythonString(files[i]) + ")\n" + "open(" + PythonString(base + ".exif") +
              ", 'wb').write(im.info.get('exif', b''))\n" + "open(" + PythonString(base + ".icc") +
              ", 'wb').write(im.info.get('icc_profile') or b'')\n";
  }
  ASSERT_TRUE(RunPython(script));
  int withExif = 0, withIcc = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].string());
    JpegMarkers markers;
    ASSERT_EQ(DecodeJpegBytes(ReadBytes(files[i]), &markers).status, Status::Ok);
    const std::string base = (ScratchDir() / ("meta" + std::to_string(i))).string();
    const std::vector<std::uint8_t> exif = ReadBytes(base + ".exif");
    const std::vector<std::uint8_t> icc = ReadBytes(base + ".icc");
    // Pillow keeps the first EXIF segment.
    if (exif.empty()) {
      EXPECT_TRUE(markers.exif.empty());
    } else {
      ++withExif;
      ASSERT_FALSE(markers.exif.empty());
      EXPECT_EQ(markers.exif.front(), exif);
    }
    std::vector<std::uint8_t> joined;  // chunk payloads after their 14-byte headers
    for (const auto& chunk : markers.icc) joined.insert(joined.end(), chunk.begin() + 14, chunk.end());
    if (!icc.empty()) ++withIcc;
    EXPECT_EQ(joined, icc);
  }
  EXPECT_GE(withExif, 3);
  EXPECT_GE(withIcc, 2);
}

}  // namespace
}  // namespace nv::test
