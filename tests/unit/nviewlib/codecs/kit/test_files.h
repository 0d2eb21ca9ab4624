#pragma once

// Where the codec tests find their files, and scratch folders for the files
// they make.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nv::test {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

fs::path TestData(const std::string& relative);   // under DODO_TESTDATA_DIR, the public suites
fs::path RegressionDir();                         // tests/regressions: one folder per format
fs::path RegressionDir(const std::string& kind);  // tests/regressions/<kind>
// Regular files under `dir`, its subfolders included, sorted; those ending in
// `extension` only, unless it is "".
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension = "");

Bytes ReadBytes(const fs::path& file);  // throws when the file cannot be read
void WriteBytes(const fs::path& file, const Bytes& bytes);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// One TempDir for the whole test process.
const fs::path& ScratchDir();

}  // namespace nv::test
