// What both sides of FileReader share: the buffer and its reuse.
#include "FileReader.h"

#include <cstring>

namespace nv {

bool FileReader::Reserve(std::size_t size, std::size_t keep) {
  if (size <= capacity_) return true;
  // Nothing to carry over: the old buffer goes first, so the two are never
  // held at once.
  if (keep == 0) Release();
  // Not value-initialised: the reads fill what is used, and a fresh large
  // block then costs no pass of zeroes.
  std::size_t capacity = 0;
  std::unique_ptr<std::uint8_t[], GiveBackBlock> larger(
      static_cast<std::uint8_t*>(TakeLargeBlock(blocks_, size, &capacity)), GiveBackBlock{blocks_});
  if (!larger) return false;
  if (keep > 0) std::memcpy(larger.get(), buffer_.get(), keep);
  buffer_ = std::move(larger);
  capacity_ = capacity;
  return true;
}

void FileReader::Recycle() {
  size_ = 0;
  if (capacity_ > kKeptBytes) Release();
}

void FileReader::Release() {
  buffer_.reset();
  capacity_ = 0;
  size_ = 0;
}

}  // namespace nv
