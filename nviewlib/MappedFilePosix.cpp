// The POSIX side of MappedFile: the native build's reader.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "FileBytes.h"
#include "MappedFile.h"

namespace nv {

namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Status MappedFile::Open(const std::filesystem::path& path) {
  Close();
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return Status::IoError;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || S_ISDIR(info.st_mode)) return Status::IoError;
  if (!S_ISREG(info.st_mode)) return ReadCopy(path);
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return Status::TooLarge;
  // mmap refuses a length of 0: an empty file is simply no bytes.
  if (info.st_size == 0) return Status::Ok;
  const auto size = static_cast<std::size_t>(info.st_size);
  int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
  // The decoder reads every page once, in order: map them all in one call
  // rather than one fault at a time.
  flags |= MAP_POPULATE;
#endif
  void* view = ::mmap(nullptr, size, PROT_READ, flags, file.fd, 0);
  if (view == MAP_FAILED) {
    if (errno == ENOMEM) return Status::OutOfMemory;
    return ReadCopy(path);  // a file system that cannot map files
  }
  ::madvise(view, size, MADV_SEQUENTIAL);
  view_ = view;
  data_ = static_cast<const std::uint8_t*>(view);
  size_ = size;
  return Status::Ok;  // the mapping outlives the descriptor
}

void MappedFile::Close() {
  if (view_ != nullptr) ::munmap(view_, size_);
  view_ = nullptr;
  data_ = nullptr;
  size_ = 0;
  copy_.clear();
  copy_.shrink_to_fit();
}

}  // namespace nv
