// PCX files from public test suites (none comes with a reference decoding)
// against the decoding of netpbm's pcxtoppm and of Pillow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct SuiteFile {
  const char* path;
  const char* pillowFails;  // why Debian's Pillow (9.4) is no oracle for it, or nullptr
};

constexpr SuiteFile kGoodFiles[] = {
    {"imagemagick/pcx/input.pcx", nullptr},  // 24-bit, 3 planes
    {"pillow/pcx/odd_stride.pcx", nullptr},  // 8-bit, odd bytes per line, VGA palette
    // 1 bit x 4 planes: the pixel is index 3 (red), as pcxtoppm shows it; Pillow 9.4 shows black.
    {"pillow/pcx/p_4_planes.pcx", "misreads 4 planes"},
    {"pillow/pcx/pil184.pcx", nullptr},  // 1-bit, window not at 0,0
    {"zigimg-test-suite/pcx/test-bpp1.pcx", nullptr},
    {"zigimg-test-suite/pcx/test-bpp4.pcx", "does not read 4-bit packed pixels"},
    {"zigimg-test-suite/pcx/test-bpp8.pcx", nullptr},
    {"zigimg-test-suite/pcx/test-bpp24.pcx", nullptr},
};

// A 1-bit, one-plane picture is black and white to us and to Pillow;
// pcxtoppm takes the two colours from the header palette, which such files
// rarely fill in with care.
bool IsMonochrome(const std::vector<std::uint8_t>& pcx) { return pcx.size() > 65 && pcx[3] == 1 && pcx[65] == 1; }

TEST(PcxConformance, SuiteFilesMatchPcxtoppm) {
  if (!HaveTool(Netpbm("pcxtoppm"))) GTEST_SKIP() << "SKIPPED: netpbm's pcxtoppm is missing (scripts/install-deps.sh)";
  TempDir temp;
  for (const SuiteFile& file : kGoodFiles) {
    SCOPED_TRACE(file.path);
    const fs::path input = TestData(file.path);
    const std::vector<std::uint8_t> bytes = ReadBytes(input);
    ASSERT_FALSE(bytes.empty()) << "test data missing";
    if (IsMonochrome(bytes)) continue;
    const std::optional<Picture> netpbm = NetpbmDecode("pcxtoppm", input, temp.Path() / "out.ppm");
    ASSERT_TRUE(netpbm.has_value()) << "pcxtoppm could not read it";
    const Decoded decoded = Decode(nv::DecodePcx, bytes);
    ASSERT_EQ(decoded.status, nv::Status::Ok) << nv::StatusText(decoded.status);
    EXPECT_EQ(Difference(decoded.picture, OverWhite(*netpbm, false)), "");
  }
}

TEST(PcxConformance, SuiteFilesMatchPillow) {
  if (!HavePillow()) GTEST_SKIP() << "SKIPPED: /usr/bin/python3 with Pillow (python3-pil) is missing";
  TempDir temp;
  for (const SuiteFile& file : kGoodFiles) {
    if (file.pillowFails != nullptr) continue;
    SCOPED_TRACE(file.path);
    const fs::path input = TestData(file.path);
    const std::optional<Picture> pillow = PillowDecode(input, temp.Path() / "pillow.pam");
    ASSERT_TRUE(pillow.has_value()) << "Pillow could not read it";
    const Decoded decoded = Decode(nv::DecodePcx, ReadBytes(input));
    ASSERT_EQ(decoded.status, nv::Status::Ok) << nv::StatusText(decoded.status);
    EXPECT_EQ(Difference(decoded.picture, OverWhite(*pillow, false)), "");
  }
}

}  // namespace
}  // namespace nv::test
