// TGA files from public test suites against the suites' reference decodings,
// and, where a suite has none, against Pillow's and netpbm's decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct ReferencePair {
  fs::path input;
  fs::path reference;  // a PNG
};

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Each suite names its references its own way.
std::vector<ReferencePair> SuiteReferencePairs() {
  std::vector<ReferencePair> pairs;
  auto add = [&](const fs::path& input, const fs::path& reference) {
    if (fs::exists(reference)) pairs.push_back({input, reference});
  };
  // gdk-pixbuf: X.tga (or X.tga.disabled) beside X.tga.ref.png.
  for (const fs::path& f : FilesUnder(TestData("gdk-pixbuf/tga/reftests"))) {
    std::string name = f.string();
    if (EndsWith(name, ".disabled")) name.resize(name.size() - 9);
    if (EndsWith(name, ".tga")) add(f, name + ".ref.png");
  }
  // image-rs: testsuite/X.tga and reference/testsuite/X.tga.png.
  for (const fs::path& f : FilesUnder(TestData("image-rs/tga/testsuite"))) {
    if (f.extension() == ".tga")
      add(f, TestData("image-rs/tga/reference/testsuite") / (f.filename().string() + ".png"));
  }
  // Pillow: common/<size>_<mode>_<origin>_<compression>.tga all show <size>_<mode>.png.
  for (const fs::path& f : FilesUnder(TestData("pillow/tga/common"))) {
    if (f.extension() != ".tga") continue;
    std::string stem = f.stem().string();
    for (int cut = 0; cut < 2; ++cut) stem.resize(stem.rfind('_'));
    add(f, f.parent_path() / (stem + ".png"));
  }
  // Wuffs: tga/X.tga and reference/X.png.
  for (const fs::path& f : FilesUnder(TestData("wuffs/tga"))) {
    add(f, TestData("wuffs/reference") / (f.stem().string() + ".png"));
  }
  return pairs;
}

// Inputs that a reference marks differently from our documented choices.
struct KnownChoice {
  const char* fileName;
  const char* why;
};
constexpr KnownChoice kOurChoice[] = {
    // gdk-pixbuf shows indexes past a too-short map as transparent; ours are black.
    {"colormap-too-small.tga.disabled", "indexes outside the colour map are black"},
    // The descriptor declares one attribute bit, so bit 15 is alpha: image-rs ignores it.
    {"b5-attrib.tga", "a declared attribute bit is alpha"},
};

// 5 for pictures whose colours are stored in 5 bits (see Difference), else 8.
int SignificantBits(const std::vector<std::uint8_t>& tga) {
  if (tga.size() < 18) return 8;
  const bool mapped = tga[2] == 1 || tga[2] == 9;
  const int bits = mapped ? tga[7] : tga[16];
  const bool grey = tga[2] == 3 || tga[2] == 11;
  return !grey && (bits == 15 || bits == 16) ? 5 : 8;
}

const KnownChoice* FindChoice(const fs::path& input) {
  for (const KnownChoice& c : kOurChoice) {
    if (input.filename() == c.fileName) return &c;
  }
  return nullptr;
}

TEST(TgaConformance, SuiteFilesMatchTheirReferenceDecodings) {
  if (!HaveTool(Netpbm("pngtopam"))) GTEST_SKIP() << "SKIPPED: netpbm's pngtopam is missing (scripts/install-deps.sh)";
  const std::vector<ReferencePair> pairs = SuiteReferencePairs();
  // The suites hold 88 such pairs; far fewer means the test data went missing.
  ASSERT_GE(pairs.size(), 80u) << "test data not found under " << DODO_TESTDATA_DIR;
  TempDir temp;
  int compared = 0;
  for (const ReferencePair& pair : pairs) {
    SCOPED_TRACE(pair.input.string());
    const fs::path pam = temp.Path() / "reference.pam";
    ASSERT_EQ(RunShell(Netpbm("pngtopam") + " -alphapam " + Quote(pair.reference) + " > " + Quote(pam)), 0);
    const std::optional<Picture> reference = ReadNetpbm(pam);
    ASSERT_TRUE(reference.has_value());
    const std::vector<std::uint8_t> bytes = ReadBytes(pair.input);
    const Decoded decoded = Decode(nv::DecodeTga, bytes);
    ASSERT_EQ(decoded.status, nv::Status::Ok) << nv::StatusText(decoded.status);
    const std::string difference = Difference(decoded.picture, OverWhite(*reference, true), 0, SignificantBits(bytes));
    if (const KnownChoice* choice = FindChoice(pair.input)) {
      EXPECT_NE(difference, "") << "expected to differ from the reference: " << choice->why;
    } else {
      EXPECT_EQ(difference, "");
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(pairs.size()));
}

// Good files that come without a reference: Pillow, which follows the
// format's origin rules, decodes them the same.
TEST(TgaConformance, SuiteFilesWithoutReferenceMatchPillow) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with Pillow (python3-pil) is missing";
  const char* const files[] = {
      "image-rs/tga/testsuite/ucm8.tga",
      "image-rs/tga/testsuite/ccm8.tga",
      "image-rs/tga/testsuite/utc16.tga",
      "image-rs/tga/testsuite/cmap_offset.tga",
      "image-rs/tga/testsuite/ucm8.tga",
      "pillow/tga/200x32_p_bl_raw_origin.tga",
      "pillow/tga/la.tga",
      "pillow/tga/p_16.tga",
      "pillow/tga/rgb32rle.tga",
      "pillow/tga/rgb32rle_bottom_right.tga",
      "pillow/tga/rgb32rle_top_right.tga",
      "pillow/tga/tga_id_field.tga",
      "pillow/tga/cross_scan_line.tga",
      "serenity/tga/buggie-black-and-white-uncompressed.tga",
      "serenity/tga/buggie-bottom-left-compressed.tga",
      "serenity/tga/buggie-bottom-left-uncompressed.tga",
      "serenity/tga/buggie-top-left-compressed.tga",
      "serenity/tga/buggie-top-left-uncompressed.tga",
      "serenity/tga/image-with-identifier.tga",
      "serenity/tga/square-bottom-left.tga",
      "serenity/tga/square-bottom-right.tga",
      "serenity/tga/square-top-left.tga",
      "serenity/tga/square-top-right.tga",
      "zigimg-test-suite/tga/font.tga",
      "zigimg-test-suite/tga/stopsignsmall.tga",
      "zigimg-test-suite/tga/stopsignsmallcompressed.tga",
      "imagemagick/tga/input.tga",
  };
  TempDir temp;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const fs::path input = TestData(file);
    ASSERT_TRUE(fs::exists(input));
    const std::optional<Picture> pillow = PillowDecode(input, temp.Path() / "pillow.pam");
    ASSERT_TRUE(pillow.has_value()) << "Pillow could not read it";
    const std::vector<std::uint8_t> bytes = ReadBytes(input);
    const Decoded decoded = Decode(nv::DecodeTga, bytes);
    ASSERT_EQ(decoded.status, nv::Status::Ok) << nv::StatusText(decoded.status);
    // Pillow takes the fourth byte for alpha even where the descriptor
    // declares none; we show those opaque.
    const Picture reference = TgaDeclaresNoAlpha(bytes) ? Opaque(*pillow) : *pillow;
    EXPECT_EQ(Difference(decoded.picture, OverWhite(reference, true), 0, SignificantBits(bytes)), "");
  }
}

}  // namespace
}  // namespace nv::test
