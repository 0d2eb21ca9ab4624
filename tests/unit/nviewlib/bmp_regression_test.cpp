// Replays every file under tests/regressions/bmp: inputs that once crashed or
// misled the BMP decoder (most found by the fuzzer). Each must be refused or
// decoded cleanly, with the sanitizers watching.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_test_support.h"

namespace {

namespace fs = std::filesystem;
using bmptest::StatusName;
using bmptest::TestCanvas;
using nv::Status;

TEST(BmpRegressions, EveryFileIsRefusedOrDecodedCleanly) {
  const fs::path folder = fs::path(DODO_REGRESSION_DIR) / "bmp";
  std::vector<fs::path> files;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  if (files.empty()) GTEST_SKIP() << "SKIPPED: no regression files under " << folder;

  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    TestCanvas canvas;
    const Status status = nv::DecodeBmp(bytes, canvas);
    EXPECT_LE(canvas.allocations, 1);
    EXPECT_TRUE(canvas.PaddingIntact());
    if (status == Status::Ok) {
      EXPECT_EQ(canvas.allocations, 1);
      EXPECT_GT(canvas.Width(), 0);
    } else {
      // Refusals the decoder can give; anything else is a fault.
      EXPECT_TRUE(status == Status::NotRecognised || status == Status::BadHeader || status == Status::Unsupported ||
                  status == Status::Truncated || status == Status::TooLarge)
          << StatusName(status);
    }
  }
}

}  // namespace
