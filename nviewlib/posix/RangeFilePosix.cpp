// The POSIX side of RangeFile: pread, which names its offset.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "RangeFile.h"

namespace nv {

RangeFile::~RangeFile() {
  if (handle_ != -1) ::close(static_cast<int>(handle_));
}

bool RangeFile::Open(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer; it is then no
  // regular file, and FileReader says why.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(info.st_size);
  return true;
}

Status RangeFile::ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t size) const {
  while (size > 0) {
    const ssize_t got = ::pread(static_cast<int>(handle_), into, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Status::IoError;  // a failed read, or the file cut while we read it
    into += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return Status::Ok;
}

}  // namespace nv
