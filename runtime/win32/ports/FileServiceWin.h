#pragma once

#include "runtime/Platform.h"

namespace rt::win32 {

// Files through the wide entry points, so that any name the file system
// holds can be probed, whatever the ANSI code page.
class FileServiceWin final : public FileService {
 public:
  // A link is told by what the system says of the name (a reparse point) and,
  // where the system hides it (Wine shows a Unix symbolic link as a plain
  // file), by the opened file's final path naming another place.
  std::optional<Holds> Probe(const std::wstring& path, std::wstring& reason) override;
  Creation CreateNew(const std::wstring& path, std::wstring& reason) override;
  std::optional<std::int64_t> Length(const std::wstring& path) override;
  bool Delete(const std::wstring& path) override;
  // Reserves the name by creating the file empty and exclusively; "" when
  // the temporary folder cannot take a new file.
  std::wstring UniqueTempPath(const std::wstring& extension) override;
  bool SameFile(const std::wstring& a, const std::wstring& b) override;
  bool SameBytes(const std::wstring& a, const std::wstring& b) override;
  bool FolderExists(const std::wstring& path) override;
  bool CanWriteAt(const std::wstring& path) override;

 private:
  unsigned nextTemp_ = 0;
};

}  // namespace rt::win32
