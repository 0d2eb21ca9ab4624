// The JPEG writer: what it puts in the file (quality, sampling, Huffman
// tables, baseline, JFIF, carried markers, pixel order) read back with
// libjpeg itself, and how it fails when its output cannot be taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "MemoryCanvas.h"
#include "codecs/JpegMarkers.h"
#include "codecs/JpegWriter.h"
#include "jpeg_inspect.h"

namespace {

using nvtest::Bytes;
using nvtest::FirstFrameMarker;
using nvtest::Inspect;
using nvtest::Inspected;

// A canvas with smooth gradients plus a little texture: enough distinct
// coefficients that optimized Huffman tables differ from the standard ones.
nv::MemoryCanvas Gradient(int width, int height) {
  nv::MemoryCanvas canvas;
  EXPECT_EQ(canvas.Allocate(width, height), nv::Status::Ok);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = canvas.Row(y);
    for (int x = 0; x < width; ++x) {
      // Dividing by width - 1 makes the last column exactly 255, and max keeps a one-pixel-wide
      // canvas from dividing by zero. The same holds for height on the next line.
      row[x * 3 + 0] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      row[x * 3 + 1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      // The texture takes eight levels from 0 to 7 * 30 = 210, so it fits a byte without wrapping.
      row[x * 3 + 2] = static_cast<std::uint8_t>(((x ^ y) & 7) * 30);
    }
  }
  return canvas;
}

nv::MemoryCanvas Filled(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  nv::MemoryCanvas canvas;
  EXPECT_EQ(canvas.Allocate(width, height), nv::Status::Ok);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nv::PutPixel(canvas.Row(y) + static_cast<std::ptrdiff_t>(x) * 3, b, g, r);
  return canvas;
}

// Collects the output in memory through a sink that takes every write. A failed encode is reported
// by EXPECT_EQ but does not stop the caller, which then gets whatever bytes had arrived.
Bytes Encode(nv::Canvas& canvas, int quality, const nv::JpegMarkers* markers = nullptr) {
  Bytes out;
  const nv::Status status = nv::EncodeJpeg(canvas, quality, markers, [&out](const std::uint8_t* data, std::size_t n) {
    out.insert(out.end(), data, data + n);
    return true;
  });
  EXPECT_EQ(status, nv::Status::Ok);
  return out;
}

TEST(JpegQuality, ClampsToOneThroughHundred) {
  // Each bound is tried exactly, one step to either side and far outside.
  const struct {
    int given, used;
  } cases[] = {{-32768, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 2}, {50, 50}, {99, 99}, {100, 100}, {101, 100}, {32767, 100}};
  for (const auto& c : cases) EXPECT_EQ(nv::ClampJpegQuality(c.given), c.used) << "quality " << c.given;
}

TEST(JpegQuality, OutOfRangeQualityEncodesAsTheNearestBound) {
  nv::MemoryCanvas canvas = Gradient(33, 17);
  EXPECT_EQ(Encode(canvas, 0), Encode(canvas, 1));
  EXPECT_EQ(Encode(canvas, -40), Encode(canvas, 1));
  EXPECT_EQ(Encode(canvas, 101), Encode(canvas, 100));
  EXPECT_EQ(Encode(canvas, 5000), Encode(canvas, 100));
  // Guards the equalities above: they would also hold if the encoder ignored the quality
  // altogether.
  EXPECT_NE(Encode(canvas, 50), Encode(canvas, 51)) << "neighbouring qualities differ";
}

TEST(JpegQuality, LuminanceTableFollowsTheQuality) {
  // The standard table's DC entry is 16, scaled as libjpeg scales it; the
  // baseline limit caps it at 255.
  const struct {
    // Below 50 the scale is 5000 / quality percent, from 50 up it is 200 - 2 * quality. Quality 10
    // gives 500, so (16 * 500 + 50) / 100 = 80; quality 75 gives 50, so 850 / 100 = 8 in whole
    // numbers. Quality 1 would give 800 and is capped at 255; quality 100 gives 0 and is raised to
    // 1, since a divisor cannot be zero.
    int quality;
    std::uint16_t dc;
  } cases[] = {{1, 255}, {10, 80}, {50, 16}, {75, 8}, {90, 3}, {100, 1}};
  nv::MemoryCanvas canvas = Gradient(16, 16);
  for (const auto& c : cases) {
    const Inspected jpeg = Inspect(Encode(canvas, c.quality));
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.luma_quant[0], c.dc) << "quality " << c.quality;
    // Checks all 64 entries, because one value above 255 would need a 16-bit table, which baseline
    // does not allow.
    for (std::uint16_t q : jpeg.luma_quant) EXPECT_LE(q, 255) << "8-bit tables at quality " << c.quality;
  }
}

TEST(JpegSampling, HalvesChromaBelowNinetyAndKeepsItFromNinetyUp) {
  const struct {
    // The last two cases, 0 and 200, lie outside the range and must be clamped to 1 and 100 before
    // the sampling is chosen.
    int quality;
    int luma_factor;  // 2: 4:2:0, 1: 4:4:4
  } cases[] = {{1, 2}, {50, 2}, {85, 2}, {89, 2}, {90, 1}, {95, 1}, {100, 1}, {0, 2}, {200, 1}};
  nv::MemoryCanvas canvas = Gradient(40, 30);
  for (const auto& c : cases) {
    const Inspected jpeg = Inspect(Encode(canvas, c.quality));
    ASSERT_TRUE(jpeg.ok);
    // The chroma loop below reads factors 1 and 2, which Inspect fills only when the stream has
    // three components.
    ASSERT_EQ(jpeg.components, 3);
    EXPECT_EQ(jpeg.h_samp[0], c.luma_factor) << "quality " << c.quality;
    EXPECT_EQ(jpeg.v_samp[0], c.luma_factor) << "quality " << c.quality;
    for (int chroma = 1; chroma < 3; ++chroma) {
      EXPECT_EQ(jpeg.h_samp[chroma], 1);
      EXPECT_EQ(jpeg.v_samp[chroma], 1);
    }
  }
}

TEST(JpegFormat, IsBaselineJfifWithOptimizedHuffmanTables) {
  nv::MemoryCanvas canvas = Gradient(64, 48);
  const Bytes bytes = Encode(canvas, 85);
  // Stops here on a short stream, so that the fixed offsets below and size() - 2 stay inside the
  // buffer.
  ASSERT_GT(bytes.size(), 20u);
  // SOI, then APP0 "JFIF" first of all segments.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xE0);
  // Bytes 4 and 5 hold the segment length, so the identifier starts at 6. Its fifth byte is the
  // terminating zero.
  EXPECT_EQ(std::memcmp(&bytes[6], "JFIF\0", 5), 0);
  EXPECT_EQ(FirstFrameMarker(bytes), 0xC0) << "SOF0: baseline sequential";
  EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
  EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);

  const Inspected jpeg = Inspect(bytes);
  ASSERT_TRUE(jpeg.ok);
  EXPECT_TRUE(jpeg.jfif);
  EXPECT_FALSE(jpeg.progressive);
  EXPECT_FALSE(jpeg.arithmetic);
  // The standard DC luminance table (JPEG Annex K.3) has these code counts;
  // an optimized table for this picture does not.
  const std::uint8_t standardDcLumaBits[17] = {0, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  // Entry k of the array is the number of codes k bits long. Different counts are enough to prove
  // a different table, so the symbols need no comparison.
  EXPECT_NE(std::memcmp(jpeg.dc_luma_bits, standardDcLumaBits, 17), 0) << "Huffman tables are the standard ones";
}

TEST(JpegPixels, BgrRowsComeOutInTheirColours) {
  // The pure colours catch swapped channels, and the last one has three different values, so that
  // any mix-up of the order shows.
  const struct {
    std::uint8_t b, g, r;
  } colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {40, 120, 200}};
  for (const auto& c : colours) {
    // A flat picture has no detail to lose, so the first pixel stands for the rest and the
    // tolerance of 3 covers only colour conversion and quantisation rounding.
    nv::MemoryCanvas canvas = Filled(24, 16, c.b, c.g, c.r);
    const Inspected jpeg = Inspect(Encode(canvas, 95));
    ASSERT_TRUE(jpeg.ok);
    // Decoded as RGB: red first.
    EXPECT_NEAR(jpeg.rgb[0], c.r, 3);
    EXPECT_NEAR(jpeg.rgb[1], c.g, 3);
    EXPECT_NEAR(jpeg.rgb[2], c.b, 3);
  }
}

TEST(JpegPixels, OddSizesKeepEveryRowAndColumn) {
  // Widths whose rows carry stride padding, heights that are not multiples
  // of the encoder's row batch or of an MCU.
  const struct { int width, height; } sizes[] = {{1, 1}, {3, 5}, {17, 33}, {101, 7}, {2, 40}};
  for (const auto& s : sizes) {
    nv::MemoryCanvas canvas = Gradient(s.width, s.height);
    // Quality 100 keeps chroma at full resolution and uses the finest quantisation, so what
    // remains is rounding error. At a halved chroma the texture alone could exceed the limit of 8.
    const Inspected jpeg = Inspect(Encode(canvas, 100));
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, s.width);
    EXPECT_EQ(jpeg.height, s.height);
    int worst = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          // The canvas stores blue first and the decoded pixels red first, so 2 - ch pairs them:
          // decoded channel 0 is compared with canvas byte 2.
          const int want = canvas.Row(y)[x * 3 + (2 - ch)];
          const int got = jpeg.rgb[(static_cast<std::size_t>(y) * s.width + x) * 3 + ch];
          worst = std::max(worst, std::abs(want - got));
        }
    EXPECT_LE(worst, 8) << s.width << "x" << s.height << " at quality 100";
  }
}

// Builds one EXIF payload of 14 + 300 bytes and two ICC chunks of 12 + 2 + 1000 bytes. The
// payloads hold no marker code or length.
nv::JpegMarkers SampleMarkers() {
  nv::JpegMarkers markers;
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8};
  for (int i = 0; i < 300; ++i) exif.push_back(static_cast<std::uint8_t>(i * 7));
  markers.exif.push_back(exif);
  for (std::uint8_t chunk = 1; chunk <= 2; ++chunk) {
    Bytes icc(std::begin("ICC_PROFILE"), std::end("ICC_PROFILE"));  // with its terminating zero
    // The chunk's number, counted from 1, then the total number of chunks.
    icc.push_back(chunk);
    icc.push_back(2);
    // Multiplying by chunk gives the two chunks different contents, so swapped or repeated data
    // fails the comparison as well as a wrong number would.
    for (int i = 0; i < 1000; ++i) icc.push_back(static_cast<std::uint8_t>(i * chunk));
    markers.icc.push_back(icc);
  }
  return markers;
}

TEST(JpegMarkers, ExifAndIccGoIntoTheOutputUnchangedAfterJfif) {
  nv::MemoryCanvas canvas = Gradient(20, 20);
  const nv::JpegMarkers markers = SampleMarkers();
  const Bytes bytes = Encode(canvas, 85, &markers);
  EXPECT_EQ(bytes[3], 0xE0) << "APP0 JFIF stays first";
  const Inspected jpeg = Inspect(bytes);
  ASSERT_TRUE(jpeg.ok);
  // An ASSERT, because the lines below index three entries. APP0 is not among them, as Inspect
  // does not save it.
  ASSERT_EQ(jpeg.markers.size(), 3u);
  EXPECT_EQ(jpeg.markers[0].first, 1);
  EXPECT_EQ(jpeg.markers[0].second, markers.exif[0]);
  EXPECT_EQ(jpeg.markers[1].first, 2);
  EXPECT_EQ(jpeg.markers[1].second, markers.icc[0]);
  EXPECT_EQ(jpeg.markers[2].first, 2);
  EXPECT_EQ(jpeg.markers[2].second, markers.icc[1]) << "ICC chunks keep their order";
}

TEST(JpegMarkers, NoMarkersWithoutThem) {
  nv::MemoryCanvas canvas = Gradient(20, 20);
  const nv::JpegMarkers none;
  // An empty set and a null pointer must both mean that nothing is carried.
  EXPECT_TRUE(Inspect(Encode(canvas, 85, &none)).markers.empty());
  EXPECT_TRUE(Inspect(Encode(canvas, 85, nullptr)).markers.empty());
}

TEST(JpegMarkers, LargestSegmentFitsAndOversizedOneIsLeftOut) {
  nv::MemoryCanvas canvas = Gradient(8, 8);
  nv::JpegMarkers markers;
  // The 16-bit segment length counts its own two bytes, so the largest payload is 65535 - 2 =
  // 65533. One byte more cannot be expressed, and the encoder is expected to drop that segment and
  // still succeed.
  markers.exif.emplace_back(65533, 0x5A);
  markers.icc.emplace_back(65534, 0x33);
  const Inspected jpeg = Inspect(Encode(canvas, 85, &markers));
  ASSERT_TRUE(jpeg.ok);
  ASSERT_EQ(jpeg.markers.size(), 1u);
  EXPECT_EQ(jpeg.markers[0].second.size(), 65533u);
}

// Strips made one after another, as many as the picture has rows for.
class ManyStripsInTurn final : public nv::TaskRunner {
 public:
  // Asks for several strips without any threads, so a failure in this mode does not depend on
  // timing.
  int Parallelism() const override { return 16; }
  void Run(int count, Task task, void* context) override {
    for (int i = 0; i < count; ++i) task(context, i);
  }
};

TEST(JpegFailure, SinkThatStopsTakingBytesEndsWithIoError) {
  // Fails at the first write, in the middle of the scan, and only at the
  // last flush; in one strip, in strips one after another, and in strips on
  // threads, whose scan is written as the strips are done.
  nv::MemoryCanvas canvas = Gradient(1200, 1000);
  // The size from a one-strip run sets the limits for all three runners, which relies on them
  // producing equally long files.
  const std::size_t full = Encode(canvas, 90).size();
  ManyStripsInTurn many;
  const struct {
    const char* name;
    nv::TaskRunner* runner;
  } runners[] = {{"one strip", nullptr}, {"strips in turn", &many}, {"threads", &nv::PlatformTaskRunner()}};
  for (const auto& [name, runner] : runners) {
    // Limit 0 refuses the first write that carries bytes, and full - 1 leaves room for all but the
    // last byte, so only the end of the file can fail.
    for (const std::size_t limit : {std::size_t{0}, full / 2, full - 1}) {
      std::size_t taken = 0;
      const nv::Status status = nv::EncodeJpeg(
          canvas, 90, nullptr,
          [&taken, limit](const std::uint8_t*, std::size_t n) {
            if (taken + n > limit) return false;
            taken += n;
            return true;
          },
          runner);
      EXPECT_EQ(status, nv::Status::IoError) << name << ": sink taking " << limit << " of " << full << " bytes";
    }
    std::size_t calls = 0;
    const nv::Status status = nv::EncodeJpeg(
        canvas, 90, nullptr,
        [&calls](const std::uint8_t*, std::size_t) {
          // Throws on the third call, after two writes were accepted. The exception must come back
          // as a status, not escape EncodeJpeg, even when strips run on other threads.
          if (++calls == 3) throw std::bad_alloc();
          return true;
        },
        runner);
    EXPECT_EQ(status, nv::Status::OutOfMemory) << name << ": a sink out of memory in the scan";
  }
}

TEST(JpegFailure, CanvasWithoutPictureIsRefused) {
  nv::MemoryCanvas empty;
  // Shows that the refusal comes before any output, so a caller is not left with the start of a
  // file.
  bool called = false;
  EXPECT_EQ(nv::EncodeJpeg(empty, 85, nullptr,
                           [&called](const std::uint8_t*, std::size_t) {
                             called = true;
                             return true;
                           }),
            nv::Status::NoPicture);
  EXPECT_FALSE(called);
}

}  // namespace
