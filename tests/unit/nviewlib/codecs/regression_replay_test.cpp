// Replays every file kept under tests/regressions/<format>/ (inputs that once
// crashed or misled a decoder, most of them found by the fuzzer) through every
// decoder, not only its own format's, with the checks the fuzz targets make:
// the decode ends with a status, allocates at most once and only what it
// decodes into, stays within the data and the rows (ASan and UBSan watch, the
// canvas guards every row), agrees with its sniffer, and an accepted picture
// has the size its header declares. Decoding twice gives the same result.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

using Span = std::span<const std::uint8_t>;

int Le16(Span b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

struct DecoderCase {
  const char* name;
  std::int64_t maxPixels;  // the fuzz target's cap, so a run costs what it cost there
  Status (*decode)(Span, Canvas&, JpegMarkers*);
  bool (*sniff)(Span);  // a sniffer that must claim exactly what the decoder does not call unrecognised
  // The size an accepted picture must have, from the header; false when the
  // format does not tie it to fixed bytes.
  bool (*declaredSize)(Span, int& width, int& height);
  // The statuses the decoder may end with; any other is a fault. Null: any.
  bool (*expectedStatus)(Status);
};

bool BmpStatus(Status s) {
  return s == Status::Ok || s == Status::Incomplete || s == Status::NotRecognised || s == Status::BadHeader ||
         s == Status::Unsupported || s == Status::Truncated || s == Status::TooLarge || s == Status::TooWide;
}

const DecoderCase kDecoders[] = {
    {"Bmp", 1'000'000, [](Span b, Canvas& c, JpegMarkers*) { return DecodeBmp(b, c); }, SniffBmp, nullptr, BmpStatus},
    {"Gif", 4'000'000, [](Span b, Canvas& c, JpegMarkers*) { return DecodeGif(b, c); }, SniffGif, nullptr, nullptr},
    {"Jpeg", 4'000'000, [](Span b, Canvas& c, JpegMarkers* m) { return DecodeJpeg(b, c, m); }, nullptr, nullptr,
     nullptr},
    {"Pcx", 4'000'000, [](Span b, Canvas& c, JpegMarkers*) { return DecodePcx(b, c); }, SniffPcx,
     [](Span b, int& w, int& h) {
       if (b.size() < 12) return false;
       w = Le16(b, 8) - Le16(b, 4) + 1;
       h = Le16(b, 10) - Le16(b, 6) + 1;
       return true;
     },
     nullptr},
    {"Tga", 1'000'000, [](Span b, Canvas& c, JpegMarkers*) { return DecodeTga(b, c); }, nullptr,
     [](Span b, int& w, int& h) {
       if (b.size() < 18) return false;
       w = Le16(b, 12);
       h = Le16(b, 14);
       return true;
     },
     nullptr},
};

struct Outcome {
  Status status;
  std::vector<std::uint32_t> pixels;
};

Outcome DecodeAndCheck(const DecoderCase& decoder, Span bytes) {
  ExactRowCanvas canvas({.maxPixels = decoder.maxPixels});
  JpegMarkers markers;
  const Status status = decoder.decode(bytes, canvas, &markers);
  EXPECT_LE(canvas.allocations, 1) << "a decoder allocates once";
  EXPECT_TRUE(canvas.PaddingIntact()) << "a row was written past its last pixel";
  if (decoder.sniff != nullptr) {
    EXPECT_EQ(decoder.sniff(bytes), status != Status::NotRecognised) << StatusName(status);
  }
  // A failed decode hands back no metadata, and what it hands back is what it claims.
  const bool picture = status == Status::Ok || status == Status::Incomplete;
  if (!picture) {
    EXPECT_TRUE(markers.Empty());
  }
  for (const auto& segment : markers.exif) EXPECT_TRUE(segment.size() >= 6 && segment[0] == 'E');
  for (const auto& segment : markers.icc) EXPECT_TRUE(segment.size() >= 12 && segment[0] == 'I');
  if (!picture) return {status, {}};

  // A picture is only ever decoded into a canvas it allocated.
  EXPECT_TRUE(canvas.Allocated());
  EXPECT_GT(canvas.Width(), 0);
  EXPECT_GT(canvas.Height(), 0);
  int width = 0, height = 0;
  if (decoder.declaredSize != nullptr) {
    EXPECT_TRUE(decoder.declaredSize(bytes, width, height)) << "accepted without a whole header";
    EXPECT_EQ(canvas.Width(), width);
    EXPECT_EQ(canvas.Height(), height);
  }
  return {status, canvas.Pixels()};
}

class RegressionReplay : public testing::TestWithParam<DecoderCase> {};

TEST_P(RegressionReplay, EveryKeptFileEndsCleanly) {
  const DecoderCase& decoder = GetParam();
  const std::vector<fs::path> files = FilesUnder(RegressionDir());
  if (files.empty()) GTEST_SKIP() << "SKIPPED: no files under " << RegressionDir();
  for (const fs::path& file : files) {
    SCOPED_TRACE(fs::relative(file, RegressionDir()).string());
    const Bytes bytes = ReadBytes(file);
    const Outcome first = DecodeAndCheck(decoder, bytes);
    const Outcome second = DecodeAndCheck(decoder, bytes);
    EXPECT_EQ(first.status, second.status);
    EXPECT_EQ(first.pixels, second.pixels) << "the same bytes decode to another picture";
    if (decoder.expectedStatus != nullptr) {
      EXPECT_TRUE(decoder.expectedStatus(first.status)) << StatusName(first.status);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Decoders, RegressionReplay, testing::ValuesIn(kDecoders),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace nv::test
