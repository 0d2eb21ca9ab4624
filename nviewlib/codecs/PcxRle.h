#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace nv::pcx {

// The byte stream of a PCX picture's lines. With RLE, a byte with its two top
// bits set repeats the next byte (its low six bits times); any other byte
// stands for itself. Many encoders let a run carry on from one line (or
// plane) into the next, so a run's rest is kept between calls.
class LineSource {
 public:
  LineSource(std::span<const std::uint8_t> data, bool rle) : data_(data), rle_(rle) {}

  // Fills up to `count` bytes; returns how many it could, fewer only when
  // the data have ended.
  std::size_t Fill(std::uint8_t* out, std::size_t count) {
    if (!rle_) {
      const std::size_t n = std::min(count, data_.size() - pos_);
      if (n > 0) std::memcpy(out, data_.data() + pos_, n);
      pos_ += n;
      return n;
    }
    std::size_t filled = 0;
    while (filled < count) {
      if (runLeft_ > 0) {
        const std::size_t n = std::min(count - filled, runLeft_);
        std::memset(out + filled, runValue_, n);
        filled += n;
        runLeft_ -= n;
        continue;
      }
      if (pos_ >= data_.size()) break;
      const std::uint8_t byte = data_[pos_++];
      if ((byte & 0xC0) != 0xC0) {
        out[filled++] = byte;
        continue;
      }
      if (pos_ >= data_.size()) break;  // a run whose value was cut off
      runValue_ = data_[pos_++];
      runLeft_ = byte & 0x3Fu;  // a run of zero is legal and yields nothing
    }
    return filled;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool rle_;
  std::size_t runLeft_ = 0;
  std::uint8_t runValue_ = 0;
};

// The least input that can hold `bytes` bytes of lines: a two-byte run
// yields at most 63 bytes.
inline std::uint64_t MinimumEncodedSize(std::uint64_t bytes, bool rle) {
  if (!rle) return bytes;
  return (bytes / 63) * 2 + (bytes % 63 == 0 ? 0 : 1);
}

}  // namespace nv::pcx
