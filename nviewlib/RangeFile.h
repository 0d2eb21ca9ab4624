#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "codecs/Status.h"

namespace nv {

// A file on a disk, open for reading, whose byte ranges several threads may
// read at once: a large picture's rows are then read by as many threads as
// decode them. Shared for reading only while it is open, as FileReader shares
// it, so that nobody changes it while it is read.
class RangeFile {
 public:
  RangeFile() = default;
  ~RangeFile();
  RangeFile(const RangeFile&) = delete;
  RangeFile& operator=(const RangeFile&) = delete;

  // False when the file cannot be opened or is no disk file (a pipe, a
  // device, a folder): the caller then reads it as FileReader does, which
  // also says why it could not.
  bool Open(const std::filesystem::path& path);
  std::uint64_t Size() const { return size_; }
  // Reads exactly `size` bytes from `offset`. IoError when a read fails or
  // the file ends first (another program cut it while it was read), InUse
  // when another program has locked the range. Safe from several threads.
  Status ReadAt(std::uint64_t offset, std::uint8_t* into, std::size_t size) const;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor, or a Windows HANDLE
  std::uint64_t size_ = 0;
};

}  // namespace nv
