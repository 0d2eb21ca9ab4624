// The Windows side of MappedFile: wide file functions, and a view that no
// other program can pull the file from under.
#include <windows.h>

#include <string>

#include "FileBytes.h"
#include "MappedFile.h"

namespace nv {

namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// A read from a view of a file on a network or removable drive fails, when
// the drive goes, with an in-page error at whatever byte the decoder reads;
// a read into memory reports it. Only local fixed drives are mapped.
bool OnFixedDrive(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return false;
  std::wstring volume(full.native().size() + MAX_PATH, L'\0');
  if (!GetVolumePathNameW(full.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  const UINT type = GetDriveTypeW(volume.c_str());
  return type == DRIVE_FIXED || type == DRIVE_RAMDISK;
}

}  // namespace

Status MappedFile::Open(const std::filesystem::path& path) {
  Close();
  if (!OnFixedDrive(path)) return ReadCopy(path);
  // Share reading only: while the view exists nobody may write, truncate,
  // delete or rename the file.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Someone has it open for writing: a copy is safe from what they do.
    if (GetLastError() == ERROR_SHARING_VIOLATION) return ReadCopy(path);
    return Status::IoError;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return Status::IoError;
  }
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxFileBytes) {
    CloseHandle(file);
    return Status::TooLarge;
  }
  // CreateFileMapping refuses an empty file: it is simply no bytes.
  if (size.QuadPart == 0) {
    CloseHandle(file);
    return Status::Ok;
  }
  const auto bytes = static_cast<std::size_t>(size.QuadPart);
  const HANDLE section = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = section != nullptr ? MapViewOfFile(section, FILE_MAP_READ, 0, 0, bytes) : nullptr;
  const DWORD failure = GetLastError();
  if (section != nullptr) CloseHandle(section);  // the view keeps the section
  if (view == nullptr) {
    CloseHandle(file);
    if (failure == ERROR_NOT_ENOUGH_MEMORY) return Status::OutOfMemory;  // no room for a copy either
    return ReadCopy(path);
  }
  // The handle stays open with the view: its share mode is what keeps
  // writers out, and it ends when the handle is closed.
  file_ = reinterpret_cast<std::intptr_t>(file);
  view_ = view;
  data_ = static_cast<const std::uint8_t*>(view);
  size_ = bytes;
  return Status::Ok;
}

void MappedFile::Close() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (file_ != -1) CloseHandle(AsHandle(file_));
  view_ = nullptr;
  file_ = -1;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
  copy_.shrink_to_fit();
}

}  // namespace nv
