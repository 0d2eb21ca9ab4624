/*
 * Finds the test data, reads and writes whole files, and keeps scratch folders. The data roots are
 * macros that must be defined when this is compiled. A missing folder gives an empty list, while a
 * file that cannot be opened throws.
 */
#include "kit/test_files.h"

#include <stdlib.h>  // NOLINT(modernize-deprecated-headers): mkdtemp is POSIX, declared only here

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace nv::test {

fs::path TestData(const std::string& relative) { return fs::path(DODO_TESTDATA_DIR) / relative; }

fs::path RegressionDir() { return fs::path(DODO_REGRESSION_DIR); }

fs::path RegressionDir(const std::string& kind) { return RegressionDir() / kind; }

std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    // The extension includes its dot, as in ".pcx", and case counts.
    if (!extension.empty() && entry.path().extension() != extension) continue;
    files.push_back(entry.path());
  }
  // The iterator's order is unspecified; sorting makes runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

Bytes ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

TempDir::TempDir() {
  // mkdtemp replaces the six X in place, so pattern must be writable and holds the real path
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "nviewlib-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error goes to a code, since an exception leaving a destructor would end the process.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

const fs::path& ScratchDir() {
  // Made on the first call and removed when the process exits normally.
  static const TempDir folder;
  return folder.Path();
}

}  // namespace nv::test
