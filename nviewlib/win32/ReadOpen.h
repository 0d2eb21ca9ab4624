#pragma once

// How the library opens a picture file to read it, on both of its read
// paths (FileReader, RangeFile), so that they share one policy.
#include <windows.h>

#include <filesystem>

namespace nv {

// Opens `path` for reading, sharing reading only, so that nobody changes the
// file while it is read; a file that another program already has open for
// writing is read all the same (what it is when read is what it is).
// INVALID_HANDLE_VALUE with the system's last error when it cannot be opened.
inline HANDLE OpenForReading(const std::filesystem::path& path) {
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kFlags, nullptr);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
    file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, kFlags, nullptr);
  }
  return file;
}

}  // namespace nv
