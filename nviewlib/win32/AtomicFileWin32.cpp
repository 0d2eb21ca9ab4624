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
}  // namespace

int AtomicFile::RemoveOrphansIn(const std::filesystem::path& folder) {
  const std::filesystem::path pattern = (folder.empty() ? std::filesystem::path(L".") : folder) / L"~nvl*.tmp";
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int removed = 0;
  do {
    // Plain files of our own names only; a link is never followed or taken.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (!IsTemporaryName(found.cFileName)) continue;
    // Refused (a sharing violation) while the save that made it runs.
    if (DeleteFileW((pattern.parent_path() / found.cFileName).c_str())) ++removed;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return removed;
}

bool AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  failed_ = false;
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
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
  }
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
  bool ok = !failed_ && (!replacing || FlushFileBuffers(AsHandle(handle_)) != 0);
  ok = ok && RenameOpenFile(AsHandle(handle_), target_);
  ok = CloseFile() && ok;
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
