#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nv {

// A bounded cursor over a file's bytes. Reading past the end sets a sticky
// failure flag and yields zeros from then on, so a decoder can read a whole
// header field by field and check `Failed()` once, and a truncated file can
// never make it read outside the data.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool Failed() const { return failed_; }
  std::size_t Position() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return data_.size() - pos_; }
  bool Has(std::size_t count) const { return !failed_ && count <= Remaining(); }

  std::uint8_t U8() {
    if (!Has(1)) return Fail<std::uint8_t>();
    return data_[pos_++];
  }

  std::uint16_t U16() {  // little-endian
    if (!Has(2)) return Fail<std::uint16_t>();
    const auto value = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return value;
  }

  std::uint32_t U32() {  // little-endian
    if (!Has(4)) return Fail<std::uint32_t>();
    const std::uint32_t value =
        static_cast<std::uint32_t>(data_[pos_]) | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8) |
        (static_cast<std::uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<std::uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return value;
  }

  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

  // The next `count` bytes, or an empty span (and the failure flag) if fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    if (!Has(count)) {
      failed_ = true;
      return {};
    }
    const auto bytes = data_.subspan(pos_, count);
    pos_ += count;
    return bytes;
  }

  void Skip(std::size_t count) {
    if (!Has(count)) {
      failed_ = true;
      return;
    }
    pos_ += count;
  }

  // Moves to an absolute offset; an offset past the end fails.
  void Seek(std::size_t offset) {
    if (failed_ || offset > data_.size()) {
      failed_ = true;
      return;
    }
    pos_ = offset;
  }

 private:
  template <typename T>
  T Fail() {
    failed_ = true;
    return T{0};
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace nv
