// The POSIX side of FileReader: the native build's reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileReader.h"
#include "FileReaderCore.h"

namespace nv {

namespace {

struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;  // one close per descriptor
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Status FileReader::Read(const std::filesystem::path& path) {
  size_ = 0;
  // O_NONBLOCK: opening a FIFO does not wait for a writer (it is refused
  // below); a regular file reads as ever.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG) return Status::NotFound;
    return Status::IoError;
  }
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return Status::IoError;
  if (S_ISDIR(info.st_mode)) return Status::NotFound;
  // Nothing but a regular file is read: a pipe or a device may never end.
  if (!S_ISREG(info.st_mode)) return Status::NotAFile;
  ::posix_fadvise(file.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return ReadAll(static_cast<std::uint64_t>(info.st_size), [&](std::uint8_t* into, std::size_t room) {
    for (;;) {
      const ssize_t got = ::read(file.fd, into, room);
      if (got >= 0) return Chunk{static_cast<std::size_t>(got), Status::Ok};
      if (errno != EINTR) return Chunk{0, Status::IoError};
    }
  });
}

}  // namespace nv
