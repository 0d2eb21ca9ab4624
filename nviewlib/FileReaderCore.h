#pragma once

// The reading loop both platform sides of FileReader run over their own read
// call; included by them only.

#include <algorithm>
#include <cstring>

#include "FileReader.h"

namespace nv {

namespace file_reader {
// Each read asks for at most this much, so that a pipe's bytes are gathered
// without a buffer the size of the limit.
inline constexpr std::size_t kChunkBytes = std::size_t{8} << 20;
}  // namespace file_reader

// `sizeKnown`: a disk file of `expected` bytes, read into a buffer of exactly
// that size; ending early means it changed while it was read. Otherwise
// (pipes, devices) the buffer grows until the end or the limit.
template <typename ReadChunk>
Status FileReader::ReadAll(std::uint64_t expected, bool sizeKnown, ReadChunk readChunk) {
  size_ = 0;
  if (sizeKnown && expected > kMaxFileBytes) return Status::TooLarge;
  if (sizeKnown && !Reserve(static_cast<std::size_t>(expected), 0)) return Status::OutOfMemory;
  for (;;) {
    if (sizeKnown && size_ == expected) return Status::Ok;
    if (!sizeKnown && size_ > kMaxFileBytes) {
      size_ = 0;
      return Status::TooLarge;
    }
    if (!sizeKnown && capacity_ - size_ < file_reader::kChunkBytes &&
        !Reserve(std::max(capacity_ * 2, size_ + file_reader::kChunkBytes), size_)) {
      size_ = 0;
      return Status::OutOfMemory;
    }
    const std::size_t room = sizeKnown ? static_cast<std::size_t>(expected) - size_ : capacity_ - size_;
    const Chunk chunk = readChunk(buffer_.get() + size_, std::min(room, file_reader::kChunkBytes));
    if (chunk.status != Status::Ok) {
      size_ = 0;
      return chunk.status;
    }
    if (chunk.bytes == 0) {
      if (!sizeKnown) return Status::Ok;
      size_ = 0;
      return Status::IoError;  // cut by someone else while we read it
    }
    size_ += chunk.bytes;
  }
}

}  // namespace nv
