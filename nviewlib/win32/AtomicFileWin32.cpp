// The Windows side of AtomicFile: wide file functions throughout, so that any
// name the caller could pass arrives intact.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "AtomicFile.h"

namespace nv {

namespace {
// A count for the temporary names, the process's as the names are.
std::atomic<unsigned> g_attempts{0};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
constexpr int kMaxAttempts = 100;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// What a failed file call's error says of the save.
Status StatusOfError(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return Status::NoFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
      return Status::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Status::DiskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return Status::InUse;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return Status::OutOfMemory;
    default:
      return Status::IoError;
  }
}

// Whether `target` can be replaced, as far as can be told before writing:
// Ok, FolderInTheWay, or InUse when another program holds it without
// letting it be deleted or renamed over (a viewer showing it).
Status ReplaceableStatus(const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Status::Ok;  // nothing there yet
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Status::FolderInTheWay;
  const HANDLE file = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION ? Status::InUse : Status::Ok;
  CloseHandle(file);
  return Status::Ok;
}

// Renames the open file over `target`, replacing it: the file stays held
// until it has its final name, so no other save can take it for an orphan.
bool RenameOpenFile(HANDLE file, const std::filesystem::path& target) {
  std::error_code error;
  const std::wstring name = std::filesystem::absolute(target, error).wstring();
  if (error) return false;
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, name.c_str(), nameBytes);
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

// The final path the system gives for a name, as opened without following
// a reparse point; "" when it cannot be had.
std::wstring FinalPathOfHandle(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

std::wstring FinalPathOf(const std::filesystem::path& path, bool folder) {
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring final = FinalPathOfHandle(handle);
  CloseHandle(handle);
  if (folder && !final.empty() && final.back() != L'\\') final += L'\\';
  return final;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Deletes the file `name` of the folder whose final path is `folderPath`
// when it is the orphan of a killed save, and only then. Every test is made
// on one handle, which the deletion then goes through, so the name cannot
// be swapped for another file between the look and the delete.
bool RemoveIfOrphan(const std::filesystem::path& path, const std::wstring& folderPath, const wchar_t* name) {
  // No sharing: refused while any program (a running save, a viewer, a
  // program that shares everything) has the file open.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool orphan = GetFileInformationByHandle(file, &info) != FALSE &&
                (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                info.nNumberOfLinks == 1 && GetFileType(file) == FILE_TYPE_DISK;
  // A link that the system does not report as one (Wine's view of a Unix
  // symbolic link) opens the file it points to, whose final path is not
  // this folder's entry: deleting through it would delete that file.
  orphan = orphan && SameText(FinalPathOfHandle(file), folderPath + name);
  if (orphan) {
    std::uint8_t start[kOutputStartBytes] = {};
    DWORD got = 0;
    orphan = ReadFile(file, start, sizeof start, &got, nullptr) != FALSE && BeginsAsSavedOutput(start, got);
  }
  if (orphan) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    orphan = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
  }
  CloseHandle(file);
  return orphan;
}
}  // namespace

int AtomicFile::RemoveOrphansIn(const std::filesystem::path& folder) {
  const std::filesystem::path where = folder.empty() ? std::filesystem::path(L".") : folder;
  const std::wstring folderPath = FinalPathOf(where, true);
  if (folderPath.empty()) return 0;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((where / L"~nvl*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (!IsTemporaryName(found.cFileName)) continue;
    if (RemoveIfOrphan(where / found.cFileName, folderPath, found.cFileName)) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

bool AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  failed_ = false;
  failure_ = ReplaceableStatus(target);
  if (failure_ != Status::Ok) return false;
  for (int i = 0; i < kMaxAttempts; ++i) {
    std::filesystem::path temp = TemporaryNameBeside(target, GetCurrentProcessId(), g_attempts.fetch_add(1));
    // CREATE_NEW: never reuse, or write through a link at, an existing name.
    // No sharing: until it is renamed nobody else may open or delete it,
    // which is how a later save tells it from the orphan of a killed one.
    // DELETE: it is renamed through this handle, never let go before.
    const HANDLE file =
        CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      target_ = target;
      temp_ = std::move(temp);
      handle_ = reinterpret_cast<std::intptr_t>(file);
      open_ = true;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      failure_ = StatusOfError(error);
      return false;
    }
  }
  failure_ = Status::IoError;
  return false;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (!open_ || failed_) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), bytes, chunk, &written, nullptr) || written != chunk) {
      failed_ = true;
      failure_ = StatusOfError(GetLastError());
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

bool AtomicFile::CloseFile() {
  const HANDLE file = AsHandle(handle_);
  handle_ = -1;
  return ::CloseHandle(file) != 0;
}

bool AtomicFile::Commit() {
  if (!open_) return false;
  // The flush keeps a file that is being replaced whole until its new content
  // is on the disk. A new name has nothing to lose in a crash but the new
  // file itself, and is not flushed: a flush waits for the disk, which for a
  // batch of pictures costs more than their encoding.
  const bool replacing = GetFileAttributesW(target_.c_str()) != INVALID_FILE_ATTRIBUTES;
  bool ok = !failed_;
  if (ok && replacing && FlushFileBuffers(AsHandle(handle_)) == 0) {
    ok = false;
    failure_ = StatusOfError(GetLastError());
  }
  if (ok && !RenameOpenFile(AsHandle(handle_), target_)) {
    ok = false;
    failure_ = StatusOfError(GetLastError());
    // Refused as access denied: the target may have become a folder, or
    // been opened by a viewer, since the save began.
    if (failure_ == Status::AccessDenied && ReplaceableStatus(target_) != Status::Ok) {
      failure_ = ReplaceableStatus(target_);
    }
  }
  if (!CloseFile() && ok) {
    ok = false;
    failure_ = StatusOfError(GetLastError());
  }
  if (!ok) DeleteFileW(temp_.c_str());
  Forget();
  return ok;
}

void AtomicFile::Discard() {
  if (!open_) return;
  CloseFile();
  DeleteFileW(temp_.c_str());
  Forget();
}

}  // namespace nv
