#pragma once

#include "runtime/Platform.h"

namespace rt::win32 {

// Files through the wide entry points, so that any name the file system
// holds can be probed, whatever the ANSI code page.
class FileServiceWin final : public FileService {
 public:
  std::optional<std::int64_t> OpenBinaryLength(const std::wstring& path, std::wstring& reason) override;
  std::optional<std::int64_t> Length(const std::wstring& path) override;
  bool Delete(const std::wstring& path) override;
  // Reserves the name by creating the file empty and exclusively; "" when
  // the temporary folder cannot take a new file.
  std::wstring UniqueTempPath(const std::wstring& extension) override;
  bool SameFile(const std::wstring& a, const std::wstring& b) override;
  bool FolderExists(const std::wstring& path) override;

 private:
  unsigned nextTemp_ = 0;
};

}  // namespace rt::win32
