#pragma once

#include <windows.h>

#include <string>

namespace dodo_test {

// A new empty folder under the temporary folder, removed with everything in
// it when the test ends.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }
  // Writes `bytes` to the file `name` in the folder and gives its path.
  std::wstring Write(const std::wstring& name, const std::string& bytes) const;

 private:
  std::wstring path_;
};

// The whole content of a file; "" when it cannot be read.
std::string ReadAll(const std::wstring& path);
bool Exists(const std::wstring& path);
// Folder of the running test program, without a trailing separator.
std::wstring ProgramFolder();

}  // namespace dodo_test
