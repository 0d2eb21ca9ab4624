// The Windows side of AtomicFile: wide file functions throughout, so that any
// name the caller could pass arrives intact.
#include <windows.h>

#include <atomic>

#include "AtomicFile.h"

namespace nv {

namespace {
std::atomic<unsigned> g_attempts{0};
constexpr int kMaxAttempts = 100;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
}  // namespace

bool AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  failed_ = false;
  for (int i = 0; i < kMaxAttempts; ++i) {
    std::filesystem::path temp = TemporaryNameBeside(target, GetCurrentProcessId(), g_attempts.fetch_add(1));
    // CREATE_NEW: never reuse, or write through a link at, an existing name.
    const HANDLE file =
        CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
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
  ok = CloseFile() && ok;
  ok = ok && MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!ok) DeleteFileW(temp_.c_str());
  open_ = false;
  temp_.clear();
  target_.clear();
  return ok;
}

void AtomicFile::Discard() {
  if (!open_) return;
  CloseFile();
  DeleteFileW(temp_.c_str());
  open_ = false;
  temp_.clear();
  target_.clear();
}

}  // namespace nv
