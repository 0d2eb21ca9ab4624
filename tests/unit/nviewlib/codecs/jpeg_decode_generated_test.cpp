// DecodeJpeg on files that real encoders write at test time (cjpeg,
// ImageMagick, Pillow, libjpeg itself), and on edits of them that show the
// limits: truncation, metadata segments, too many scans, too much memory,
// too many pixels. djpeg is the pixel oracle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

// Each test takes a JPEG encoded from one small gradient picture, often edits its bytes in place,
// decodes it, and compares the status, pixels or kept markers with what is expected. The source
// PPM and the encoders' and djpeg's files share one scratch directory, so the names passed to the
// helpers must differ where the files must. Edits rely on a map of the file's segments, whose
// offsets hold until bytes are inserted or erased; it must be made again after that. Pixels must
// equal djpeg's exactly, while closeness to the source is judged by a mean, since the encoding
// loses detail.
constexpr int kWidth = 67, kHeight = 45;  // not multiples of 8 or 16

fs::path SourcePpm() {
  // The static's initialiser runs at the first call, so the PPM is written once per process and
  // later calls just return its path.
  static const fs::path path = [] {
    const fs::path p = ScratchDir() / "jpeg-source.ppm";
    WritePpm(p, GradientPicture(kWidth, kHeight, 7));
    return p;
  }();
  return path;
}

std::optional<std::vector<std::uint8_t>> Cjpeg(const std::string& name, const std::string& options) {
  const fs::path out = ScratchDir() / (name + ".jpg");
  // The options go in unquoted so that the shell splits them into separate arguments; the paths
  // are quoted. A failed run gives nullopt, which the callers assert on.
  if (RunShell(std::string(kCjpeg) + " -quality 95 " + options + " -outfile " + Quote(out) + " " +
               Quote(SourcePpm())) != 0) {
    return std::nullopt;
  }
  return ReadBytes(out);
}

// djpeg works on files, so the bytes in memory, edited or not, are written out first. An edited
// JPEG thus reaches both decoders byte for byte the same.
std::optional<Picture> DjpegOf(const std::vector<std::uint8_t>& jpeg, const std::string& name) {
  const fs::path in = ScratchDir() / (name + "-in.jpg");
  const fs::path out = ScratchDir() / (name + "-out.pnm");
  WriteBytes(in, jpeg);
  return DjpegDecode(in, out);
}

double MeanDifference(const Picture& a, const Picture& b) {
  // 999 is more than a mean of 8-bit differences can be (255), so pictures of unlike size, or
  // empty ones, fail the callers' "less than 4" checks.
  if (a.samples.size() != b.samples.size() || a.samples.empty()) return 999;
  double sum = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) sum += std::abs(int{a.samples[i]} - int{b.samples[i]});
  return sum / static_cast<double>(a.samples.size());
}

// Segment layout of a JPEG file.
struct Segment {
  // The byte after the 0xFF, such as 0xDA for a start of scan.
  std::uint8_t marker;
  std::size_t offset;  // of the 0xFF
  std::size_t end;     // one past the segment, scan data included for SOS
};

// Walks the file from one segment's length to the next. It reports no error: at a byte that is not
// 0xFF, or a header cut short, the list simply ends there.
std::vector<Segment> Segments(const std::vector<std::uint8_t>& d) {
  std::vector<Segment> segments;
  // The start-of-image marker takes the first two bytes and has no length, so the walk starts
  // behind it and the list does not contain it.
  std::size_t p = 2;
  while (p + 1 < d.size() && d[p] == 0xFF) {
    const std::uint8_t marker = d[p + 1];
    // The end-of-image marker has no length field either, so it must be handled before a length is
    // read.
    if (marker == 0xD9) {
      segments.push_back({marker, p, p + 2});
      break;
    }
    if (p + 4 > d.size()) break;
    // The big-endian length counts its own two bytes but not the marker's two. A segment at 2 with
    // length bytes 00 10 ends at 2 + 2 + 16 = 20.
    std::size_t end = p + 2 + ((std::size_t{d[p + 2]} << 8) | d[p + 3]);
    if (marker == 0xDA) {  // the entropy-coded data run to the next marker that is not a restart
      // Within coded data 0xFF 0x00 stands for a data byte 0xFF, and 0xD0 to 0xD7 are restarts.
      // Stopping at either would split the scan and derail the walk.
      while (end + 1 < d.size() && !(d[end] == 0xFF && d[end + 1] != 0 && (d[end + 1] < 0xD0 || d[end + 1] > 0xD7))) {
        ++end;
      }
    }
    // A declared length may run past the data, so the stored end is clamped. The unclamped end
    // then stops the loop.
    segments.push_back({marker, p, std::min(end, d.size())});
    p = end;
  }
  return segments;
}

// Gives the offset of the marker's 0xFF, or npos if the walk does not meet that marker. In a
// progressive file 0xDA finds the first of several scans.
std::size_t FirstOf(const std::vector<std::uint8_t>& d, std::uint8_t marker) {
  for (const Segment& s : Segments(d)) {
    if (s.marker == marker) return s.offset;
  }
  return std::string::npos;
}

int CountRestartMarkers(const std::vector<std::uint8_t>& d) {
  int n = 0;
  for (std::size_t i = 0; i + 1 < d.size(); ++i) {
    // A 0xFF among the coded data is followed by a stuffed zero, so within a scan this pair can be
    // nothing but a restart marker.
    if (d[i] == 0xFF && d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7) ++n;
  }
  return n;
}

// Builds a whole segment: marker, length, prefix, then a filler pattern. Prefix and filler
// together may take at most 65533 bytes, or the 16-bit length overflows.
std::vector<std::uint8_t> MakeSegment(std::uint8_t marker, const std::string& prefix, std::size_t extra) {
  std::vector<std::uint8_t> s = {0xFF, marker, 0, 0};
  s.insert(s.end(), prefix.begin(), prefix.end());
  for (std::size_t i = 0; i < extra; ++i) s.push_back(static_cast<std::uint8_t>(i * 7));
  // The length leaves out the two marker bytes. A 6-byte prefix with 20 extra bytes makes 30 bytes
  // in total and a length of 28, stored as 00 1C.
  const std::size_t length = s.size() - 2;
  s[2] = static_cast<std::uint8_t>(length >> 8);
  s[3] = static_cast<std::uint8_t>(length & 0xFF);
  return s;
}

class CjpegFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests below need no check of
    // their own for the two tools.
    if (!HaveTool(kCjpeg) || !HaveTool(kDjpeg))
      GTEST_SKIP() << "SKIPPED: cjpeg and djpeg (libjpeg-turbo-progs) are needed";
  }
};

TEST_F(CjpegFiles, EveryEncodingGivesDjpegsPixels) {
  struct Case {
    const char* name;
    const char* options;
    bool grey;
  };
  const Case cases[] = {
      {"baseline-420", "", false},
      {"baseline-444", "-sample 1x1", false},
      {"baseline-422", "-sample 2x1", false},
      {"baseline-440", "-sample 1x2", false},
      {"optimized", "-optimize", false},
      {"rgb", "-rgb", false},
      {"greyscale", "-grayscale", true},
      {"restart-rows", "-restart 1", false},
      {"restart-blocks", "-restart 3B", false},
      {"progressive", "-progressive", false},
      {"progressive-grey", "-progressive -grayscale", true},
      {"progressive-restarts", "-progressive -restart 2", false},
      {"arithmetic", "-arithmetic", false},
      {"islow-encoded-float", "-dct float", false},
  };
  const std::optional<Picture> source = ReadNetpbm(SourcePpm());
  ASSERT_TRUE(source.has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto jpeg = Cjpeg(c.name, c.options);
    ASSERT_TRUE(jpeg.has_value());
    // The case's name decides this check, so a new case with restarts needs "restart" in its name.
    // For "restart-rows", 45 lines in 16-line units make 3 rows, with 2 markers between them.
    if (std::string(c.name).find("restart") != std::string::npos) {
      ASSERT_GE(CountRestartMarkers(*jpeg), 2) << "cjpeg wrote no restart markers";
    }
    const Decoded d = DecodeJpegBytes(*jpeg);
    ASSERT_EQ(d.status, Status::Ok) << StatusText(d.status);
    const std::optional<Picture> reference = DjpegOf(*jpeg, c.name);
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(MaxDifference(d.picture, *reference), 0) << Difference(d.picture, *reference, 0);
    if (c.grey) {
      // Grey comes back as three equal samples a pixel, so the loop steps by 3.
      for (std::size_t i = 0; i < d.picture.samples.size(); i += 3) {
        ASSERT_TRUE(d.picture.samples[i] == d.picture.samples[i + 1] &&
                    d.picture.samples[i] == d.picture.samples[i + 2]);
      }
    } else {
      // Equality with djpeg says nothing about a wrong input file, or an error common to both.
      // Nearness to the source covers that.
      EXPECT_LT(MeanDifference(d.picture, *source), 4.0) << "far from the picture that was encoded";
    }
  }
}

TEST_F(CjpegFiles, TruncatedFileKeepsWhatIsThereAndTheRestIsGrey) {
  const auto full = Cjpeg("trunc-source", "");
  ASSERT_TRUE(full.has_value());
  const Decoded whole = DecodeJpegBytes(*full);
  ASSERT_EQ(whole.status, Status::Ok);
  // Baseline data run from top to bottom in one scan, so keeping six tenths of the file leaves the
  // first rows whole and the last ones without data.
  std::vector<std::uint8_t> cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(full->size() * 6 / 10));
  const Decoded d = DecodeJpegBytes(cut);
  ASSERT_EQ(d.status, Status::Incomplete) << StatusText(d.status);
  const std::optional<Picture> reference = DjpegOf(cut, "trunc");
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(MaxDifference(d.picture, *reference), 0) << Difference(d.picture, *reference, 0);
  // The top rows are the whole file's; the last row is libjpeg's mid grey.
  for (int x = 0; x < kWidth; ++x) {
    const std::uint8_t* top = d.picture.At(x, 0);
    const std::uint8_t* expectedTop = whole.picture.At(x, 0);
    ASSERT_TRUE(std::equal(top, top + 3, expectedTop)) << x;
    const std::uint8_t* bottom = d.picture.At(x, kHeight - 1);
    // A block with no coefficients decodes to 128 in Y, Cb and Cr; with neutral chroma that is 128
    // in red, green and blue too.
    ASSERT_TRUE(bottom[0] == 128 && bottom[1] == 128 && bottom[2] == 128) << x;
  }
}

TEST_F(CjpegFiles, TruncatedProgressiveFileGivesTheScansThatAreThere) {
  const auto full = Cjpeg("trunc-prog-source", "-progressive");
  ASSERT_TRUE(full.has_value());
  // A progressive file's scans refine the whole picture in turn, so half the file loses detail
  // rather than rows. Hence no check for grey rows here, just djpeg's pixels.
  std::vector<std::uint8_t> cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(full->size() / 2));
  const Decoded d = DecodeJpegBytes(cut);
  ASSERT_EQ(d.status, Status::Incomplete) << StatusText(d.status);
  const std::optional<Picture> reference = DjpegOf(cut, "trunc-prog");
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(MaxDifference(d.picture, *reference), 0) << Difference(d.picture, *reference, 0);
}

TEST_F(CjpegFiles, FileEndingBeforeItsFirstScanIsTruncated) {
  const auto full = Cjpeg("trunc-header", "");
  ASSERT_TRUE(full.has_value());
  const std::size_t sos = FirstOf(*full, 0xDA);
  ASSERT_NE(sos, std::string::npos);
  // The cuts leave the start marker alone, then that marker with cjpeg's 18-byte JFIF segment,
  // then half the headers, then everything before the scan header, and last a scan header broken
  // off after its component count.
  for (const std::size_t keep : {std::size_t{2}, std::size_t{20}, sos / 2, sos, sos + 5}) {
    std::vector<std::uint8_t> cut(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(keep));
    JpegMarkers markers;
    EXPECT_EQ(DecodeJpegBytes(cut, &markers).status, Status::Truncated) << "kept " << keep;
  }
}

// A scan header with no coded data after it (the file's end, or its end
// marker) gives no row at all: refused, never a picture made up whole. A
// little data after it is a picture cut short.
TEST_F(CjpegFiles, FileWhoseFirstScanHasNoDataIsTruncated) {
  for (const char* options : {"", "-progressive"}) {
    SCOPED_TRACE(options);
    // The suffix gives each of the two encodings a file of its own.
    const auto full = Cjpeg(std::string("no-scan-data") + (*options != '\0' ? "-prog" : ""), options);
    ASSERT_TRUE(full.has_value());
    const std::size_t sos = FirstOf(*full, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    // The coded data start after the marker and the scan header's length. A three-component header
    // has length 12, so they start at sos + 14.
    const std::size_t dataStart = sos + 2 + (std::size_t{(*full)[sos + 2]} << 8 | (*full)[sos + 3]);
    std::vector<std::uint8_t> header(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(dataStart));
    EXPECT_EQ(DecodeJpegBytes(header).status, Status::Truncated);
    std::vector<std::uint8_t> ended = header;
    ended.insert(ended.end(), {0xFF, 0xD9});
    EXPECT_EQ(DecodeJpegBytes(ended).status, Status::Truncated);
    std::vector<std::uint8_t> some(full->begin(), full->begin() + static_cast<std::ptrdiff_t>(dataStart + 64));
    EXPECT_EQ(DecodeJpegBytes(some).status, Status::Incomplete);
  }
}

TEST_F(CjpegFiles, ProgressiveFileWithTooManyScansIsRefused) {
  const auto base = Cjpeg("many-scans", "-progressive -grayscale");
  ASSERT_TRUE(base.has_value());
  const std::vector<Segment> segments = Segments(*base);
  std::vector<Segment> scans;
  for (const Segment& s : segments) {
    if (s.marker == 0xDA) scans.push_back(s);
  }
  ASSERT_GE(scans.size(), 2u);
  // withScans cuts the file at the last segment's offset, so that segment has to be the end
  // marker.
  ASSERT_EQ(segments.back().marker, 0xD9);
  // Repeats of the last scan (a refinement: libjpeg warns and goes on).
  const std::vector<std::uint8_t> last(base->begin() + static_cast<std::ptrdiff_t>(scans.back().offset),
                                       base->begin() + static_cast<std::ptrdiff_t>(scans.back().end));
  auto withScans = [&](std::size_t total) {
    std::vector<std::uint8_t> out(base->begin(), base->begin() + static_cast<std::ptrdiff_t>(segments.back().offset));
    // Just the scan is repeated, without the Huffman table ahead of it: tables stay in force until
    // they are redefined. If the base has 6 scans, a total of 1000 appends 994 copies.
    for (std::size_t i = scans.size(); i < total; ++i) out.insert(out.end(), last.begin(), last.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
  };
  // The two calls pin the limit from both sides: 1000 scans still decode, one more is refused.
  EXPECT_EQ(DecodeJpegBytes(withScans(1000)).status, Status::Ok);
  EXPECT_EQ(DecodeJpegBytes(withScans(1001)).status, Status::Unsupported);
}

// Overwrites the size in the first baseline, extended or progressive frame header and leaves the
// coded data as they were. Each side must fit 16 bits.
void SetFrameSize(std::vector<std::uint8_t>& jpeg, int width, int height) {
  for (const Segment& s : Segments(jpeg)) {
    if (s.marker == 0xC0 || s.marker == 0xC1 || s.marker == 0xC2) {
      // The header holds marker (2 bytes), length (2) and sample precision (1), so height starts
      // at offset 5 and width at 7, both big-endian.
      jpeg[s.offset + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[s.offset + 6] = static_cast<std::uint8_t>(height & 0xFF);
      jpeg[s.offset + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[s.offset + 8] = static_cast<std::uint8_t>(width & 0xFF);
      return;
    }
  }
  // FAIL returns from this helper alone; the calling test runs on with the size unchanged.
  FAIL() << "no frame header";
}

TEST_F(CjpegFiles, ProgressiveFileNeedingTooMuchCodecMemoryIsRefused) {
  // 4:4:4 colour: 6 bytes of coefficients a pixel, 570 MB for 95 megapixels.
  auto jpeg = Cjpeg("big-progressive", "-progressive -sample 1x1");
  ASSERT_TRUE(jpeg.has_value());
  // Three components of 2-byte coefficients make the 6 bytes a pixel. The default 4:2:0 sampling
  // would need half as much, which is why the file is encoded with 1x1.
  SetFrameSize(*jpeg, 10000, 9500);
  ExactRowCanvas canvas;  // its rows cost memory only once written
  EXPECT_EQ(DecodeJpeg(*jpeg, canvas, nullptr), Status::TooLarge);
  // TooLarge is also the status for too many pixels. A canvas that already has its width shows
  // that the refusal came later, from the codec's memory need.
  EXPECT_EQ(canvas.Width(), 10000) << "the canvas is allocated first";
  EXPECT_EQ(canvas.RowsTouched(), 0) << "refused before the first row";
}

TEST_F(CjpegFiles, SizesPastTheLimitsAreRefusedBeforeDecoding) {
  const auto base = Cjpeg("big-baseline", "");
  ASSERT_TRUE(base.has_value());
  struct Case {
    int width, height;
    Status status;
  };
  // The first two have few pixels but one side too long, and a height too long is TooWide as well.
  // 12000 x 12000 has acceptable sides but 144 million pixels. The last breaks both limits, and
  // the side's status wins.
  for (const Case c : {Case{40000, 8, Status::TooWide}, Case{8, 33000, Status::TooWide},
                       Case{12000, 12000, Status::TooLarge}, Case{65535, 65535, Status::TooWide}}) {
    std::vector<std::uint8_t> jpeg = *base;
    SetFrameSize(jpeg, c.width, c.height);
    EXPECT_EQ(DecodeJpegBytes(jpeg).status, c.status) << c.width << "x" << c.height;
  }
}

TEST_F(CjpegFiles, ErrorsComeBackAsStatusesAndLeaveNoMarkers) {
  auto jpeg = Cjpeg("damaged", "");
  ASSERT_TRUE(jpeg.has_value());
  // An EXIF segment first, then a frame header with 0 components.
  const std::vector<std::uint8_t> exif = MakeSegment(0xE1, std::string("Exif\0\0", 6), 20);
  // Placed straight after the start marker, the EXIF segment comes before the bad frame header, so
  // the decoder passes it before it fails.
  jpeg->insert(jpeg->begin() + 2, exif.begin(), exif.end());
  // The map is made after the insertion, which moved every later segment. Offset 9 in the frame
  // header is the component count.
  for (const Segment& s : Segments(*jpeg)) {
    if (s.marker == 0xC0) (*jpeg)[s.offset + 9] = 0;
  }
  JpegMarkers markers;
  markers.icc.push_back({1, 2, 3});  // left from an earlier picture
  EXPECT_EQ(DecodeJpegBytes(*jpeg, &markers).status, Status::BadHeader);
  // Covers both the stale ICC chunk put in above and the EXIF segment of the failed file.
  EXPECT_TRUE(markers.Empty());

  EXPECT_EQ(DecodeJpegBytes({}).status, Status::NotRecognised);
  // Two bytes are enough to be recognised as JPEG, so this is a file cut short, unlike the empty
  // input and the PNG signature.
  EXPECT_EQ(DecodeJpegBytes({0xFF, 0xD8}).status, Status::Truncated);
  EXPECT_EQ(DecodeJpegBytes({0x89, 'P', 'N', 'G'}).status, Status::NotRecognised);
}

// The start-of-image marker is enough: junk after it is skipped in decoding.
TEST(JpegSniff, WantsStartOfImage) {
  EXPECT_TRUE(SniffJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}));
  EXPECT_TRUE(SniffJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0}));
  EXPECT_TRUE(SniffJpeg(std::vector<std::uint8_t>{0xFF, 0xD8, 0x00}));
  EXPECT_FALSE(SniffJpeg(std::vector<std::uint8_t>{0xFF}));
  EXPECT_FALSE(SniffJpeg(std::vector<std::uint8_t>{0xFF, 0xD9, 0xFF}));
  EXPECT_FALSE(SniffJpeg(std::vector<std::uint8_t>{0x00, 0xD8, 0xFF}));
}

// EXIF and ICC written by Pillow (a profile large enough for three chunks),
// plus segments that must not be taken: XMP in APP1, MPF in APP2.
TEST(JpegMetadata, ExifAndIccChunksAreKeptInOrder) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with PIL is needed";
  const fs::path out = ScratchDir() / "meta.jpg";
  const fs::path icc = ScratchDir() / "meta.icc";
  // A segment holds at most 65533 bytes after its length, 14 of them the ICC chunk header, which
  // leaves 65519. So 150000 bytes split into 65519, 65519 and 18962.
  std::vector<std::uint8_t> profile(150000);
  // Mixing in the higher bits of the index keeps the pattern from repeating every 256 bytes, so
  // that misplaced chunks show in the comparison.
  for (std::size_t i = 0; i < profile.size(); ++i) profile[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 8));
  WriteBytes(icc, profile);
  // The backslashes are doubled so that Python turns the escapes into bytes. Real zero bytes would
  // end the C++ literal early.
  const std::string exifTiff = "II*\\x00\\x08\\x00\\x00\\x00\\x00\\x00\\x00\\x00";
  ASSERT_TRUE(
      RunPython("from PIL import Image\n"
                "im = Image.open(" +
                PythonString(SourcePpm()) +
                ")\n"
                "im.save(" +
                PythonString(out) + ", quality=90, exif=b'Exif\\x00\\x00" + exifTiff + "', icc_profile=open(" +
                PythonString(icc) + ", 'rb').read())\n"));
  std::vector<std::uint8_t> jpeg = ReadBytes(out);
  // Decoded before the extra segments go in, to show below that they leave the pixels alone.
  const Decoded plain = DecodeJpegBytes(jpeg);
  ASSERT_EQ(plain.status, Status::Ok);
  const std::vector<std::uint8_t> xmp = MakeSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29), 40);
  const std::vector<std::uint8_t> mpf = MakeSegment(0xE2, std::string("MPF\0", 4), 16);
  jpeg.insert(jpeg.begin() + 2, xmp.begin(), xmp.end());
  // Inserted second at the same place, the MPF segment lands before the XMP one, and both precede
  // Pillow's own. A reader going by marker number alone would pick them up first.
  jpeg.insert(jpeg.begin() + 2, mpf.begin(), mpf.end());

  JpegMarkers markers;
  const Decoded d = DecodeJpegBytes(jpeg, &markers);
  ASSERT_EQ(d.status, Status::Ok);
  EXPECT_EQ(MaxDifference(d.picture, plain.picture), 0);
  ASSERT_EQ(markers.exif.size(), 1u);
  // The 6-byte identifier is kept along with the 12 bytes given to Pillow, hence 18.
  const std::string exifPayload = std::string("Exif\0\0II*\0\x08\0\0\0\0\0\0\0", 18);
  EXPECT_EQ(markers.exif[0], std::vector<std::uint8_t>(exifPayload.begin(), exifPayload.end()));
  ASSERT_EQ(markers.icc.size(), 3u);
  std::vector<std::uint8_t> joined;
  for (std::size_t i = 0; i < markers.icc.size(); ++i) {
    const auto& chunk = markers.icc[i];
    // Each chunk keeps its 14-byte header: a 12-byte identifier, a sequence number counted from 1,
    // and the number of chunks.
    ASSERT_GT(chunk.size(), 14u);
    EXPECT_EQ(std::string(chunk.begin(), chunk.begin() + 12), std::string("ICC_PROFILE\0", 12));
    EXPECT_EQ(chunk[12], i + 1) << "chunk sequence number";
    EXPECT_EQ(chunk[13], 3) << "chunk count";
    joined.insert(joined.end(), chunk.begin() + 14, chunk.end());
  }
  EXPECT_EQ(joined, profile);
}

// ImageMagick writes CMYK as YCCK with an Adobe segment.
TEST(JpegCmyk, YcckFromImageMagickGivesDjpegsPixels) {
  if (!HaveTool(kConvert) || !HaveTool(kDjpeg))
    GTEST_SKIP() << "SKIPPED: /usr/bin/convert and /usr/bin/djpeg are needed";
  const fs::path file = ScratchDir() / "ycck.jpg";
  ASSERT_EQ(RunShell(std::string(kConvert) + " " + Quote(SourcePpm()) + " -colorspace CMYK -quality 95 " + Quote(file)),
            0);
  const std::vector<std::uint8_t> jpeg = ReadBytes(file);
  const std::size_t app14 = FirstOf(jpeg, 0xEE);
  ASSERT_NE(app14, std::string::npos);
  // The transform byte follows marker (2), length (2), "Adobe" (5), version (2) and two flag words
  // (4), so it is at offset 15.
  ASSERT_EQ(jpeg[app14 + 15], 2) << "not YCCK (Adobe transform 2)";
  const Decoded d = DecodeJpegBytes(jpeg);
  ASSERT_EQ(d.status, Status::Ok);
  const std::optional<Picture> reference = DjpegOf(jpeg, "ycck");
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(MaxDifference(d.picture, *reference), 0) << Difference(d.picture, *reference, 0);
  // djpeg's pixels alone would not show an inversion common to both decoders; a picture with its
  // inks inverted would be far from the source.
  EXPECT_LT(MeanDifference(d.picture, *ReadNetpbm(SourcePpm())), 4.0);
}

// Pillow writes plain CMYK (Adobe transform 0) with inverted values. The
// same file without its Adobe segment must give the same picture, as it
// does in djpeg, Pillow and ImageMagick.
TEST(JpegCmyk, CmykIsReadInvertedWithOrWithoutTheAdobeSegment) {
  if (!HaveTool(kDjpeg) || !HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/djpeg and Pillow are needed";
  const fs::path file = ScratchDir() / "cmyk.jpg";
  ASSERT_TRUE(
      RunPython("from PIL import Image\n"
                "Image.open(" +
                PythonString(SourcePpm()) + ").convert('CMYK').save(" + PythonString(file) + ", quality=95)\n"));
  const std::vector<std::uint8_t> adobe = ReadBytes(file);
  std::vector<std::uint8_t> plain = adobe;
  bool stripped = false;
  for (const Segment& s : Segments(adobe)) {
    if (s.marker == 0xEE) {
      ASSERT_EQ(adobe[s.offset + 15], 0) << "not plain CMYK (Adobe transform 0)";
      // The offsets were taken from the untouched copy and fit this one until the erase, so the
      // loop stops right after it.
      plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(s.offset),
                  plain.begin() + static_cast<std::ptrdiff_t>(s.end));
      stripped = true;
      break;
    }
  }
  ASSERT_TRUE(stripped) << "Pillow wrote no Adobe segment";
  const Decoded withMarker = DecodeJpegBytes(adobe);
  const Decoded withoutMarker = DecodeJpegBytes(plain);
  ASSERT_EQ(withMarker.status, Status::Ok);
  ASSERT_EQ(withoutMarker.status, Status::Ok);
  const std::optional<Picture> reference = DjpegOf(adobe, "cmyk");
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(MaxDifference(withMarker.picture, *reference), 0) << Difference(withMarker.picture, *reference, 0);
  // The file without the segment is compared with our own decode of the other, which already
  // equals djpeg's, so one reference serves both.
  EXPECT_EQ(MaxDifference(withoutMarker.picture, withMarker.picture), 0);
  EXPECT_LT(MeanDifference(withMarker.picture, *ReadNetpbm(SourcePpm())), 4.0);
}

}  // namespace
}  // namespace nv::test
