#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <vector>

#include "codecs/Status.h"

namespace nv {

// A whole file's bytes for reading, mapped into memory rather than copied:
// a large picture's file is then never held twice, and its pages come from
// the file cache without being zeroed and filled first. Where a mapping
// would be unsafe or impossible the bytes are read into memory instead.
//
// POSIX (the native build, for the tests and the benchmark): a read-only
// private mapping. Another program that truncates the file while it is
// mapped makes a read past the new end raise SIGBUS; that is accepted here.
// Files that are not regular files (pipes, devices) are read.
//
// Windows (the DLL): the file is held open with FILE_SHARE_READ only while it
// is mapped, so no other program can truncate or change it, which would make
// the view raise EXCEPTION_IN_PAGE_ERROR. A file that another program already
// has open for writing, or one on a network or removable drive (whose reads
// can fail at any page), is read into memory instead.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // IoError when the file cannot be opened or read, TooLarge past
  // kMaxFileBytes, OutOfMemory when its bytes do not fit. An empty file is
  // Ok with no bytes.
  Status Open(const std::filesystem::path& path);
  // The file's bytes, valid until Close or destruction; empty before Open.
  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }
  // Releases the mapping (or the copy) and the file.
  void Close();

  // Whether the bytes are a mapping rather than a copy (for the tests).
  bool IsMapped() const { return view_ != nullptr; }

 private:
  // The fallback where no mapping is made: the bytes read into copy_, by
  // the file's name or from a stream already open on it.
  Status ReadCopy(const std::filesystem::path& path);
  Status ReadCopy(std::FILE* stream);
  Status KeepCopy(Status read);

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  void* view_ = nullptr;
  std::intptr_t file_ = -1;  // Windows: the HANDLE that keeps others from writing
  std::vector<std::uint8_t> copy_;
};

}  // namespace nv
