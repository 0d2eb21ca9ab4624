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
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return Status::IoError;
  struct stat info {};
  if (::fstat(file.fd, &info) != 0 || S_ISDIR(info.st_mode)) return Status::IoError;
  if (!S_ISREG(info.st_mode)) {
    // A pipe or a device: read from this very descriptor, for opening a
    // pipe again would wait for another writer.
    std::FILE* stream = ::fdopen(file.fd, "rb");
    if (stream == nullptr) return Status::IoError;
    file.fd = -1;  // the stream owns it now
    const Status read = ReadCopy(stream);
    std::fclose(stream);
    return read;
  }
  if (static_cast<std::uint64_t>(info.st_size) > kMaxFileBytes) return Status::TooLarge;
  // mmap refuses a length of 0: an empty file is simply no bytes.
  if (info.st_size == 0) return Status::Ok;
  const auto size = static_cast<std::size_t>(info.st_size);
  void* view = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.fd, 0);
  if (view == MAP_FAILED) {
    if (errno == ENOMEM) return Status::OutOfMemory;
    return ReadCopy(path);  // a file system that cannot map files
  }
  // The decoder reads every page once, in order: read ahead far.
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
