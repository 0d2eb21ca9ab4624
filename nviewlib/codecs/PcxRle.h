#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Cpu.h"

namespace nv::pcx {

// The byte stream of a PCX picture's lines. With RLE, a byte with its two top
// bits set repeats the next byte (its low six bits times); any other byte
// stands for itself. Many encoders let a run carry on from one line (or
// plane) into the next, so a run's rest is kept between calls.
class LineSource {
 public:
  // How the runs are decoded: sixteen bytes at a time where the processor
  // can (SSSE3, cpu::Has), or byte by byte. The same bytes either way; the tests
  // compare the two.
  enum class Way { Fastest, ByteByByte };

  LineSource(std::span<const std::uint8_t> data, bool rle, Way way = Way::Fastest)
      : data_(data), rle_(rle), chunks_(way == Way::Fastest && cpu::Has(cpu::Feature::Ssse3)) {}

  // Fills up to `count` bytes; returns how many it could, fewer only when
  // the data have ended.
  std::size_t Fill(std::uint8_t* out, std::size_t count);

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool rle_;
  bool chunks_;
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
