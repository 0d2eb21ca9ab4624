#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace nv {

// A strip's bytes: a slice of the block all the strips share (kept by the
// pool of large blocks from picture to picture, so that no strip writes into
// fresh pages), and once a strip outgrows its slice, memory of its own.
// Bytes past the old size are not cleared when it grows.
class StripBytes {
 public:
  void Lend(std::uint8_t* slice, std::size_t capacity) {
    data_ = slice;
    capacity_ = capacity;
    size_ = 0;
  }
  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  // Throws std::bad_alloc as a vector does.
  void Resize(std::size_t size) {
    if (size > capacity_) {
      std::vector<std::uint8_t> grown(size);
      if (size_ > 0) std::memcpy(grown.data(), data_, size_);
      own_.swap(grown);
      data_ = own_.data();
      capacity_ = size;
    }
    size_ = size;
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::uint8_t> own_;
};

}  // namespace nv
