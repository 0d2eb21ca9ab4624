#pragma once

// The reading loop both platform sides of FileReader run over their own read
// call; included by them only.

#include <algorithm>

#include "FileReader.h"

namespace nv {

namespace file_reader {
// Each read asks for at most this much: one system call never has to move
// a whole large file at once.
inline constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
}  // namespace file_reader

// A disk file of `expected` bytes (only disk files are read), read into a
// buffer of exactly that size; ending early means it changed while it was
// read.
template <typename ReadChunk>
Status FileReader::ReadAll(std::uint64_t expected, ReadChunk readChunk) {
  size_ = 0;
  if (expected > kMaxFileBytes) return Status::TooLarge;
  if (!Reserve(static_cast<std::size_t>(expected))) return Status::OutOfMemory;
  while (size_ < expected) {
    const std::size_t room = static_cast<std::size_t>(expected) - size_;
    const Chunk chunk = readChunk(buffer_.get() + size_, std::min(room, file_reader::kChunkBytes));
    if (chunk.status != Status::Ok) {
      size_ = 0;
      return chunk.status;
    }
    if (chunk.bytes == 0) {
      size_ = 0;
      return Status::IoError;  // cut by someone else while we read it
    }
    size_ += chunk.bytes;
  }
  return Status::Ok;
}

}  // namespace nv
