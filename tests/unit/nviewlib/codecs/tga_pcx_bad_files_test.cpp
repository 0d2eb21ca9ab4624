// Malformed TGA and PCX files from the public suites and files of the other
// formats: each is refused with the expected status, or decoded without
// fault (the sanitizers watch every read and write). The fuzzer's crashers
// are replayed by regression_replay_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MemoryCanvas.h"
#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct BadFile {
  const char* path;
  nv::Status status;
};

constexpr BadFile kBadTga[] = {
    {"gdk-pixbuf/tga/fail/DoS.tga", nv::Status::NotRecognised},  // colour-mapped without a map
    {"gdk-pixbuf/tga/fail/androstanRezeptor.tga", nv::Status::Truncated},
    {"gdk-pixbuf/tga/fail/colormap-image-without-colormap.tga", nv::Status::NotRecognised},
    {"gdk-pixbuf/tga/fail/empty-file.tga", nv::Status::NotRecognised},
    {"gdk-pixbuf/tga/fail/overflow.tga", nv::Status::TooLarge},
    {"image-rs/tga/regression/tga/bad-color-map.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/flip-zero-height.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/flip-zero-height2.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/orientation-zero-width.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/overfull-image.tga", nv::Status::Unsupported},
    {"image-rs/tga/regression/tga/sixteen-bit-gray-colormap.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/sixteen-bit-gray-colormap2.tga", nv::Status::NotRecognised},
    {"image-rs/tga/regression/tga/slice-copy-length.tga", nv::Status::Truncated},
    {"pillow/tga/cross_scan_line_truncated.tga", nv::Status::Truncated},
    {"pillow/tga/p_8.tga", nv::Status::Truncated},  // a header and nothing else
};

constexpr BadFile kBadPcx[] = {
    {"pillow/pcx/01r_00.pcx", nv::Status::BadHeader},  // 88 pixels in lines of 12 bytes
    {"pillow/pcx/ossfuzz-4836216264589312.pcx", nv::Status::NotRecognised},
    {"pillow/pcx/pcx_overrun.bin", nv::Status::BadHeader},
    {"pillow/pcx/pcx_overrun2.bin", nv::Status::BadHeader},
    {"imagemagick/pcx/input.dcx", nv::Status::NotRecognised},  // a DCX container, not a PCX
};

// Randomly changed copies of good files: whatever they decode to, no fault.
constexpr const char* kMangledTga[] = {
    "gdk-pixbuf/tga/randomly-modified/valid.1.tga",
    "gdk-pixbuf/tga/randomly-modified/valid.2.tga",
};

TEST(TgaBadFiles, SuiteFilesAreRefusedAsExpected) {
  for (const BadFile& f : kBadTga) {
    SCOPED_TRACE(f.path);
    const fs::path path = TestData(f.path);
    ASSERT_TRUE(fs::exists(path)) << "test data missing";
    nv::MemoryCanvas canvas;
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(nv::DecodeTga(bytes, canvas), f.status);
  }
  for (const char* f : kMangledTga) {
    SCOPED_TRACE(f);
    const std::vector<std::uint8_t> bytes = ReadBytes(TestData(f));
    ASSERT_FALSE(bytes.empty()) << "test data missing";
    nv::MemoryCanvas canvas;
    nv::DecodeTga(bytes, canvas);
  }
}

TEST(PcxBadFiles, SuiteFilesAreRefusedAsExpected) {
  for (const BadFile& f : kBadPcx) {
    SCOPED_TRACE(f.path);
    const fs::path path = TestData(f.path);
    ASSERT_TRUE(fs::exists(path)) << "test data missing";
    nv::MemoryCanvas canvas;
    EXPECT_EQ(nv::DecodePcx(ReadBytes(path), canvas), f.status);
  }
}

std::vector<fs::path> SuiteFilesIn(const std::vector<std::string>& formatFolders) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(DODO_TESTDATA_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string parent = entry.path().parent_path().string();
    for (const std::string& folder : formatFolders) {
      if (parent.find("/" + folder + "/") != std::string::npos || parent.ends_with("/" + folder)) {
        files.push_back(entry.path());
        break;
      }
    }
  }
  return files;
}

// TGA has no signature and is tried last: no file of another format may
// pass for one.
TEST(TgaBadFiles, NoFileOfAnotherFormatPassesForTga) {
  const std::vector<fs::path> files = SuiteFilesIn({"bmp", "gif", "jpeg", "pcx"});
  ASSERT_GT(files.size(), 1000u) << "test data not found under " << DODO_TESTDATA_DIR;
  for (const fs::path& f : files) {
    nv::MemoryCanvas canvas;
    EXPECT_EQ(nv::DecodeTga(ReadBytes(f), canvas), nv::Status::NotRecognised) << f;
  }
}

TEST(PcxBadFiles, NoTgaFileIsSniffedAsPcx) {
  const std::vector<fs::path> files = SuiteFilesIn({"tga"});
  ASSERT_GT(files.size(), 100u) << "test data not found under " << DODO_TESTDATA_DIR;
  for (const fs::path& f : files) EXPECT_FALSE(nv::SniffPcx(ReadBytes(f))) << f;
}

}  // namespace
}  // namespace nv::test
