// The POSIX side of AtomicFile: the native build's writer.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "AtomicFile.h"

namespace nv {

namespace {
// Process-wide on purpose: two writers in one process never try the same name.
std::atomic<unsigned> g_attempts{0};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
constexpr int kMaxAttempts = 100;

// What a failed file call's errno says of the save.
Status StatusOfErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::NoFolder;
    case EACCES:
    case EPERM:
    case EROFS:
      return Status::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      return Status::DiskFull;
    case EISDIR:
      return Status::FolderInTheWay;
    case ENOMEM:
      return Status::OutOfMemory;
    default:
      return Status::IoError;
  }
}
}  // namespace

bool AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  failed_ = false;
  failure_ = Status::Ok;
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    failure_ = Status::FolderInTheWay;
    return false;
  }
  for (int i = 0; i < kMaxAttempts; ++i) {
    std::filesystem::path temp =
        TemporaryNameBeside(target, static_cast<unsigned long>(getpid()), g_attempts.fetch_add(1));
    // O_EXCL: never reuse, or write through a symlink at, an existing name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Held locked until it is renamed: a later save takes only an unlocked
      // one for the orphan of a killed save.
      ::flock(fd, LOCK_EX);
      target_ = target;
      temp_ = std::move(temp);
      handle_ = fd;
      open_ = true;
      return true;
    }
    if (errno != EEXIST) {
      failure_ = StatusOfErrno(errno);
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
    const ssize_t written = ::write(static_cast<int>(handle_), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      failure_ = written < 0 ? StatusOfErrno(errno) : Status::DiskFull;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool AtomicFile::CloseFile() {
  const int fd = static_cast<int>(handle_);
  handle_ = -1;
  return ::close(fd) == 0;
}

bool AtomicFile::Commit() {
  if (!open_) return false;
  bool ok = !failed_;
  // Some file systems report a full disk only at fsync or close.
  if (ok && ::fsync(static_cast<int>(handle_)) != 0) {
    ok = false;
    failure_ = StatusOfErrno(errno);
  }
  if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {  // still locked
    ok = false;
    failure_ = StatusOfErrno(errno);
  }
  if (!CloseFile() && ok) {
    ok = false;
    failure_ = StatusOfErrno(errno);
  }
  if (!ok) ::unlink(temp_.c_str());
  Forget();
  return ok;
}

void AtomicFile::Discard() {
  if (!open_) return;
  CloseFile();
  ::unlink(temp_.c_str());
  Forget();
}

int AtomicFile::RemoveOrphansIn(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder.empty() ? std::filesystem::path(".") : folder, error);
  if (error) return 0;
  int removed = 0;
  for (const auto& entry : entries) {
    if (!IsTemporaryName(entry.path()) || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A running save holds its lock, save for the instant between creating
    // the file and locking it: a file changed in the last seconds is left.
    struct stat info {};
    const bool old = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
                     info.st_mtime + 10 < std::time(nullptr);
    // A user's file that merely has such a name holds something else.
    std::uint8_t start[kOutputStartBytes] = {};
    const ssize_t got = old ? ::pread(fd, start, sizeof start, 0) : -1;
    const bool ours = got >= 0 && BeginsAsSavedOutput(start, static_cast<std::size_t>(got));
    if (ours && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace nv
