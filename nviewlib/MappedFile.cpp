// What both sides of MappedFile share: the copy made where no mapping is.
#include "MappedFile.h"

#include "FileBytes.h"

namespace nv {

Status MappedFile::ReadCopy(const std::filesystem::path& path) { return KeepCopy(ReadFileBytes(path, copy_)); }

Status MappedFile::ReadCopy(std::FILE* stream) { return KeepCopy(ReadStreamBytes(stream, copy_)); }

Status MappedFile::KeepCopy(Status read) {
  if (read != Status::Ok) return read;
  data_ = copy_.data();
  size_ = copy_.size();
  return Status::Ok;
}

}  // namespace nv
