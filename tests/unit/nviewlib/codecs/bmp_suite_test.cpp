// BMP decoder against Jason Summers' BMP Suite: every good file must match
// its reference rendering pixel for pixel; questionable files decode to their
// reference or are refused as listed; bad files are refused or decoded
// without fault (the sanitizers watch).
//
// The reference PNGs are decoded by Pillow in the test's own setup, and
// composited over white as the decoder composites alpha.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_file_builder.h"
#include "kit/codec_test_kit.h"

namespace {

namespace fs = std::filesystem;
using nv::Status;
using nv::StatusName;
using nv::test::ExactRowCanvas;

// Root for everything read from the suite: the g, q, b and x folders of bitmaps, the html folder
// of reference PNGs and reference-map.tsv.
const fs::path kSuite = fs::path(DODO_TESTDATA_DIR) / "bmpsuite" / "bmp";

// The outcome decides how far DecodesAsExpected goes. Refused ends after the status and allocation
// checks and Decodes ends once the status is Ok, while the three Matches outcomes go on to
// Difference and vary only its swap flag and tolerance.
enum class Outcome {
  Matches,           // decodes, equal to one of its reference renderings
  MatchesWithinOne,  // decodes, no channel more than one level off its reference
  MatchesRedGreen,   // decodes, equal to the reference with red and green swapped
  Decodes,           // decodes; no reference to compare with
  Refused,           // refused with the status given
};

// Channels wider than 8 bits are scaled to 8 with rounding, as narrower ones
// are. Some of the suite's renderings keep the top 8 bits instead, which can
// be one level lower.
constexpr const char* kWideChannels = "reference truncates channels wider than 8 bits";

// A table row. Rows that aren't Refused also carry Ok in status, but the test doesn't read it
// there: it demands Ok by itself.
struct Expectation {
  Outcome outcome;
  Status status;  // for Refused
  const char* why;
};

// Every file of the suite, by its path under bmp/. A file missing here fails
// the test, so a new suite file gets a decision.
const std::map<std::string, Expectation> kExpectations = {
    {"g/pal1.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal1bg.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal1wb.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal4.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal4gs.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal4rle.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8-0.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8gs.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8nonsquare.bmp", {Outcome::Matches, Status::Ok, "stored size, not stretched"}},
    {"g/pal8os2.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8rle.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8topdown.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8v4.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8v5.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8w124.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8w125.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/pal8w126.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb16-565.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb16-565pal.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb16.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb16bfdef.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb24.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb24pal.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb32.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb32bf.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"g/rgb32bfdef.bmp", {Outcome::Matches, Status::Ok, ""}},

    {"q/pal1huffmsb.bmp", {Outcome::Refused, Status::Unsupported, "OS/2 Huffman 1D"}},
    {"q/pal1p1.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal2.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal2color.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal4rlecut.bmp", {Outcome::Matches, Status::Ok, "skipped pixels white, as transparent over white"}},
    {"q/pal4rletrns.bmp", {Outcome::Matches, Status::Ok, "skipped pixels white, as transparent over white"}},
    {"q/pal8offs.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2-hs.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2-sz.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2sp.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2v2-16.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2v2-40sz.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2v2-sz.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8os2v2.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8oversizepal.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/pal8rlecut.bmp", {Outcome::Matches, Status::Ok, "skipped pixels white, as transparent over white"}},
    {"q/pal8rletrns.bmp", {Outcome::Matches, Status::Ok, "skipped pixels white, as transparent over white"}},
    {"q/rgb16-231.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgb16-3103.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgb16faketrns.bmp", {Outcome::Matches, Status::Ok, "the unused bit is no alpha"}},
    {"q/rgb24jpeg.bmp", {Outcome::Refused, Status::Unsupported, "JPEG inside a BMP, meant for printers"}},
    {"q/rgb24largepal.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgb24lprof.bmp", {Outcome::Matches, Status::Ok, "linked profile ignored"}},
    {"q/rgb24png.bmp", {Outcome::Refused, Status::Unsupported, "PNG inside a BMP, meant for printers"}},
    {"q/rgb24prof.bmp", {Outcome::Matches, Status::Ok, "embedded profile ignored"}},
    {"q/rgb24prof2.bmp", {Outcome::MatchesRedGreen, Status::Ok, "its profile would swap red and green back"}},
    {"q/rgb24rle24.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgb32-111110.bmp", {Outcome::MatchesWithinOne, Status::Ok, kWideChannels}},
    {"q/rgb32-7187.bmp", {Outcome::MatchesWithinOne, Status::Ok, kWideChannels}},
    {"q/rgb32-xbgr.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgb32fakealpha.bmp", {Outcome::Matches, Status::Ok, "uncompressed 32-bit has no alpha"}},
    {"q/rgb32h52.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba16-1924.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba16-4444.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba16-5551.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba32-1.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba32-1010102.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba32-2.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba32-61754.bmp", {Outcome::MatchesWithinOne, Status::Ok, kWideChannels}},
    {"q/rgba32-81284.bmp", {Outcome::MatchesWithinOne, Status::Ok, kWideChannels}},
    {"q/rgba32abf.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba32h56.bmp", {Outcome::Matches, Status::Ok, ""}},
    {"q/rgba64.bmp", {Outcome::Refused, Status::Unsupported, "64-bit linear light"}},

    {"x/ba-bm.bmp", {Outcome::Matches, Status::Ok, "first bitmap of an OS/2 array"}},

    {"b/badbitcount.bmp", {Outcome::Refused, Status::BadHeader, ""}},
    {"b/badbitssize.bmp", {Outcome::Decodes, Status::Ok, "the image size field is never needed"}},
    {"b/baddens1.bmp", {Outcome::Decodes, Status::Ok, "resolution is ignored"}},
    {"b/baddens2.bmp", {Outcome::Decodes, Status::Ok, "resolution is ignored"}},
    {"b/badfilesize.bmp", {Outcome::Decodes, Status::Ok, "the file size field is never needed"}},
    {"b/badheadersize.bmp", {Outcome::Refused, Status::BadHeader, ""}},
    {"b/badpalettesize.bmp", {Outcome::Decodes, Status::Ok, "palette cut at the pixel offset"}},
    {"b/badplanes.bmp", {Outcome::Refused, Status::BadHeader, ""}},
    {"b/badrle.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badrle4.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badrle4bis.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badrle4ter.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badrlebis.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badrleter.bmp", {Outcome::Decodes, Status::Ok, "runs cut at the edge"}},
    {"b/badwidth.bmp", {Outcome::Refused, Status::BadHeader, ""}},
    {"b/pal8badindex.bmp", {Outcome::Decodes, Status::Ok, "indices past the palette show black"}},
    {"b/reallybig.bmp", {Outcome::Refused, Status::TooWide, ""}},
    {"b/rgb16-880.bmp", {Outcome::Decodes, Status::Ok, "a zero blue mask gives no blue"}},
    {"b/rletopdown.bmp", {Outcome::Refused, Status::BadHeader, ""}},
    {"b/shortfile.bmp", {Outcome::Refused, Status::Truncated, "most of the pixels are missing"}},
};

using nv::test::Picture;

// The reference PNGs, decoded once by Pillow into PAM files with alpha.
class References {
 public:
  // The instance is built on the first call, so Pillow runs once per process, and only when a test
  // gets as far as comparing pixels. Tests of Refused and Decodes files return before this.
  static References& Get() {
    static References references;
    return references;
  }

  // False makes a comparing test skip instead of fail, since the decoder can't be judged without
  // references.
  bool Available() const { return available_; }

  // Listed references for a suite file ("html/pal8.png,html/pal8-0.png"), keyed by "g/pal8.bmp".
  // A file the map leaves out has the rendering of its own name, if any.
  std::vector<std::string> For(const std::string& file) const {
    // A listed file uses its list alone; the rendering of its own name is not added to it.
    if (const auto it = map_.find(file); it != map_.end()) return it->second;
    // stem() drops both folder and extension, so an unlisted "q/pal2.bmp" looks for
    // "html/pal2.png".
    const std::string own = "html/" + fs::path(file).stem().string() + ".png";
    // This looks for the decoded PAM, not the PNG, so it gives an answer only after the
    // constructor has run Pillow. An empty result makes the calling test fail, so a Matches row
    // can't pass without a comparison.
    if (fs::exists(Decoded(own))) return {own};
    return {};
  }

  // Takes a name as For returns it. The caller has to check the optional before using the picture.
  std::optional<Picture> Load(const std::string& reference) const { return nv::test::ReadNetpbm(Decoded(reference)); }

 private:
  // Decodes the references in one batch. The member dir_ is already constructed when this body
  // runs, which Decoded depends on.
  References() {
    ReadMap();
    std::vector<std::pair<fs::path, fs::path>> jobs;
    // The jobs come from the html folder and not from the map, so a rendering found by its own
    // name in For is decoded too.
    for (const fs::path& png : nv::test::FilesUnder(kSuite / "html", ".png")) {
      jobs.emplace_back(png, Decoded(png.filename().string()));
    }
    // Alpha is kept because ExpectedPixels does the compositing itself and needs four samples per
    // pixel.
    available_ = nv::test::PillowDecodeAll(jobs, nv::test::PillowOutput::WithAlpha);
  }

  // Only the file name counts, so the constructor's "pal8.png" and the map's "html/pal8.png" both
  // lead to "pal8.png.pam" in the temporary folder. References in different folders would
  // therefore need distinct file names.
  fs::path Decoded(const std::string& reference) const {
    return dir_.Path() / (fs::path(reference).filename().string() + ".pam");
  }

  // Reads three tab-separated columns: suite file, version, comma-separated references. The
  // version is read only to step past it. If the map can't be opened the loop doesn't run, and For
  // falls back to each file's own name.
  void ReadMap() {
    std::ifstream in(kSuite / "reference-map.tsv");
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string file, version, references;
      std::getline(fields, file, '\t');
      std::getline(fields, version, '\t');
      std::getline(fields, references, '\t');
      std::istringstream list(references);
      for (std::string reference; std::getline(list, reference, ',');) {
        // The key is created only when a .png name turns up, so a file listed without one still
        // gets the fallback in For. Several lines for the same file add to one list, in the order
        // read.
        if (reference.ends_with(".png")) map_[file].push_back(reference);
      }
    }
  }

  // Holds the PAM files that Load reads later, so it has to live as long as the References object.
  nv::test::TempDir dir_;
  bool available_ = false;
  std::map<std::string, std::vector<std::string>> map_;
};

// The reference as the decoder must show it: alpha composited over white, the
// same arithmetic as PutPixel.
std::vector<std::uint32_t> ExpectedPixels(const Picture& image, bool swapRedGreen) {
  std::vector<std::uint32_t> pixels;
  // Samples come as red, green, blue, alpha. Testing i + 3 keeps an incomplete last pixel from
  // being read, and copes with an empty picture without unsigned wraparound.
  for (std::size_t i = 0; i + 3 < image.samples.size(); i += 4) {
    const unsigned a = image.samples[i + 3];
    // Adding 127 before the division rounds to nearest: c = 10 with a = 100 gives (1000 + 39525 +
    // 127) / 255 = 159, where plain truncation would give 158. Full alpha returns c unchanged and
    // zero alpha returns 255.
    const auto mix = [&](unsigned c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
    unsigned r = mix(image.samples[i]), g = mix(image.samples[i + 1]);
    if (swapRedGreen) std::swap(r, g);
    // Packed as 0xRRGGBB, the layout of the canvas pixels it is compared with.
    pixels.push_back((r << 16) | (g << 8) | mix(image.samples[i + 2]));
  }
  return pixels;
}

// Returns the largest difference of the three channels, not their sum. 0x0F2030 against 0x102031
// gives 1, although the packed numbers are 65537 apart, so a tolerance of one lets every channel
// be off by one.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
  int distance = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // The casts to int come before the subtraction, which would wrap around in unsigned arithmetic
    // when b's channel is the larger.
    distance =
        std::max(distance, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return distance;
}

// Empty when no channel differs by more than `tolerance`, else where and how
// the first difference lies.
std::string Difference(const ExactRowCanvas& canvas, const Picture& reference, bool swapRedGreen, int tolerance) {
  // Sizes must agree first: the loop below uses one index for both pixel lists, so another width
  // would pair up the wrong pixels and a smaller reference would be read past its end.
  if (canvas.Width() != reference.width || canvas.Height() != reference.height) {
    return "size " + std::to_string(canvas.Width()) + "x" + std::to_string(canvas.Height()) + " vs " +
           std::to_string(reference.width) + "x" + std::to_string(reference.height);
  }
  const auto expected = ExpectedPixels(reference, swapRedGreen);
  const auto actual = canvas.Pixels();
  int differing = 0;
  std::string first;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (ChannelDistance(actual[i], expected[i]) <= tolerance) continue;
    // The post-increment is zero only for the first differing pixel, so the text is made once
    // while the count goes on.
    if (differing++ == 0) {
      char text[96];
      // Turns the running index back into column and row: at width 127, index 300 is (46,2).
      std::snprintf(text, sizeof text, "at (%d,%d) got %06X want %06X", static_cast<int>(i) % reference.width,
                    static_cast<int>(i) / reference.width, actual[i], expected[i]);
      first = text;
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first;
}

// Returns paths such as "g/pal8.bmp", the same form as the keys of kExpectations and of the
// reference map.
std::vector<std::string> SuiteFiles() {
  std::vector<std::string> files;
  // Without this check directory_iterator would throw on an absent suite. The empty list is then
  // reported by ArePresent.
  if (!fs::is_directory(kSuite)) return files;
  for (const char* folder : {"g", "q", "b", "x"}) {
    // Once the suite folder exists, all four subfolders must too, as the iterator throws on a
    // missing one.
    for (const auto& entry : fs::directory_iterator(kSuite / folder)) {
      if (entry.path().extension() == ".bmp")
        files.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

// The parameter is a path from SuiteFiles, and each bitmap becomes a test of its own.
class BmpSuite : public testing::TestWithParam<std::string> {};

// The checks run from cheap to costly: table row, sniffing, decoding, status, and only then the
// references. A machine without Pillow thus still checks everything up to the status before it
// skips.
TEST_P(BmpSuite, DecodesAsExpected) {
  const std::string& file = GetParam();
  const auto expectation = kExpectations.find(file);
  // Has to be an ASSERT, because the next line dereferences the iterator.
  ASSERT_NE(expectation, kExpectations.end()) << file << " has no expectation yet";
  const Expectation& expected = expectation->second;

  const auto bytes = nv::test::ReadBytes(kSuite / file);
  ASSERT_FALSE(bytes.empty());
  // Applies to refused files as well: the decoder must recognise them as its own and then turn
  // them down.
  EXPECT_TRUE(nv::SniffBmp(bytes)) << "BMP decoder does not claim " << file;
  ExactRowCanvas canvas;
  const Status status = nv::DecodeBmp(bytes, canvas);
  // Placed before the branch on the outcome so that refused files are covered too.
  EXPECT_TRUE(canvas.PaddingIntact());
  if (expected.outcome == Outcome::Refused) {
    EXPECT_EQ(status, expected.status) << StatusName(status);
    // A refusal has to be decided from the headers and the data size, before the decoder asks the
    // canvas for memory.
    EXPECT_EQ(canvas.allocations, 0) << "refused after allocating";
    return;
  }
  ASSERT_EQ(status, Status::Ok) << StatusName(status);
  if (expected.outcome == Outcome::Decodes) return;

  const References& references = References::Get();
  if (!references.Available()) GTEST_SKIP() << "SKIPPED: Pillow (python3-pil) cannot decode the reference PNGs";
  const auto listed = references.For(file);
  ASSERT_FALSE(listed.empty()) << file << " has no reference rendering";
  std::string report;
  for (const auto& reference : listed) {
    const std::optional<Picture> image = references.Load(reference);
    // Four channels are a precondition of ExpectedPixels, which steps through the samples in
    // fours.
    ASSERT_TRUE(image.has_value() && image->channels == 4) << reference;
    const std::string difference = Difference(canvas, *image, expected.outcome == Outcome::MatchesRedGreen,
                                              expected.outcome == Outcome::MatchesWithinOne ? 1 : 0);
    // The references are alternatives, so the first that fits passes the test. Mismatches are
    // collected and shown only if none fits.
    if (difference.empty()) return;
    report += "\n  " + reference + ": " + difference;
  }
  ADD_FAILURE() << file << " matches no reference:" << report;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "g/pal8-0.bmp"
// becomes "g_pal8_0_bmp". Names must also be unique, so two files may not differ in punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Bmp, BmpSuite, testing::ValuesIn(SuiteFiles()), [](const auto& tested) {
  std::string name = tested.param;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// Makes an absent or incomplete suite a failure instead of a run with fewer tests. The count is
// exact, so adding a bitmap means changing it along with kExpectations.
TEST(BmpSuiteFiles, ArePresent) {
  // The suite has 27 good, 43 questionable, 20 bad files and one array.
  EXPECT_EQ(SuiteFiles().size(), 91u) << "no bmpsuite under " << kSuite;
}

}  // namespace
