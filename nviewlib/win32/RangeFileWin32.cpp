// The Windows side of RangeFile: each read names its offset, so reads from
// several threads do not share a file position.
#include <windows.h>

#include "FileReader.h"
#include "RangeFile.h"
#include "win32/ReadOpen.h"

namespace nv {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

RangeFile::~RangeFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool RangeFile::Open(const std::filesystem::path& path) {
  // A device is never opened (FileReader says why): opening one may wait.
  if (NamesDevice(path.wstring())) return false;
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size) == 0 || GetFileType(file) != FILE_TYPE_DISK || size.QuadPart < 0) {
    CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

Status RangeFile::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t size) const {
  while (size > 0) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD asked = size > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(size);
    DWORD got = 0;
    if (ReadFile(AsHandle(handle_), into, asked, &got, &at) == 0) {
      return GetLastError() == ERROR_LOCK_VIOLATION ? Status::InUse : Status::IoError;
    }
    if (got == 0) return Status::IoError;  // cut by someone else while we read it
    into += got;
    offset += got;
    size -= got;
  }
  return Status::Ok;
}

}  // namespace nv
