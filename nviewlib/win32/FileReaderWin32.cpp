// The Windows side of FileReader: wide file functions and ReadFile, whose
// failures come back as results.
#include <windows.h>

#include "FileReader.h"
#include "FileReaderCore.h"
#include "win32/ReadOpen.h"

namespace nv {

namespace {

struct Handle {
  HANDLE handle;
  explicit Handle(HANDLE opened) : handle(opened) {}
  Handle(const Handle&) = delete;  // one close per handle
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
};

Status StatusOfOpenError(const std::filesystem::path& path, DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
      return Status::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Status::InUse;
    default: {
      // A folder opened as a file is refused as access denied.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Status::NotFound;
      return Status::IoError;
    }
  }
}

}  // namespace

Status FileReader::Read(const std::filesystem::path& path) {
  size_ = 0;
  // A device is never opened: a serial port's read would wait for its end
  // for good, and opening it may already change the line.
  if (NamesDevice(path.wstring())) return Status::NotAFile;
  Handle file{OpenForReading(path)};
  if (file.handle == INVALID_HANDLE_VALUE) return StatusOfOpenError(path, GetLastError());
  // The size first: Wine's GetFileType reads from the file.
  LARGE_INTEGER size{};
  const bool sized = GetFileSizeEx(file.handle, &size) != 0;
  // Nothing but a file on a disk is read: a pipe (a FIFO under Wine), a
  // console or a device that the name check did not know may never end.
  if (GetFileType(file.handle) != FILE_TYPE_DISK) return Status::NotAFile;
  if (!sized) return Status::IoError;
  return ReadAll(static_cast<std::uint64_t>(size.QuadPart), [&](std::uint8_t* into, std::size_t room) {
    DWORD got = 0;
    if (ReadFile(file.handle, into, static_cast<DWORD>(room), &got, nullptr)) return Chunk{got, Status::Ok};
    switch (GetLastError()) {
      case ERROR_HANDLE_EOF:
        return Chunk{0, Status::Ok};
      case ERROR_LOCK_VIOLATION:
        return Chunk{0, Status::InUse};  // a region locked by another program
      default:
        return Chunk{0, Status::IoError};
    }
  });
}

}  // namespace nv
