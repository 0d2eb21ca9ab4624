#include "PcxRle.h"

#include <algorithm>
#include <cstring>

namespace nv::pcx {

// Out of line, so that the loop below has the registers to itself (the
// 32-bit build has few) rather than sharing them with a whole decoder.
std::size_t LineSource::Fill(std::uint8_t* out, std::size_t count) {
  const std::uint8_t* in = data_.data() + pos_;
  const std::uint8_t* const end = data_.data() + data_.size();
  if (!rle_) {
    const std::size_t n = std::min(count, static_cast<std::size_t>(end - in));
    if (n > 0) std::memcpy(out, in, n);
    pos_ += n;
    return n;
  }
  std::uint8_t* o = out;
  std::uint8_t* const oEnd = out + count;
  // The rest of a run that the previous call stopped in.
  const std::size_t carried = std::min(count, runLeft_);
  std::memset(o, runValue_, carried);
  o += carried;
  runLeft_ -= carried;

  // Photographs are mostly single bytes and runs of one: both stay in this
  // loop, and only a longer run costs a call. Each pass may read the byte
  // after its code, so the loop stops one byte before the end.
  while (o != oEnd && in + 1 < end) {
    const std::uint8_t byte = *in;
    if (byte < 0xC0) {
      *o++ = byte;
      ++in;
      continue;
    }
    const std::uint8_t value = in[1];
    const std::size_t length = byte & 0x3Fu;
    in += 2;
    if (length == 1) {
      *o++ = value;
      continue;
    }
    // A longer run, or one of zero, which is legal and yields nothing.
    const std::size_t n = std::min(static_cast<std::size_t>(oEnd - o), length);
    std::memset(o, value, n);
    o += n;
    runLeft_ = length - n;
    runValue_ = value;
  }
  // The data's last byte: one of its own, or a run whose value was cut off.
  if (o != oEnd && in != end) {
    const std::uint8_t byte = *in++;
    if (byte < 0xC0) *o++ = byte;
  }
  pos_ = static_cast<std::size_t>(in - data_.data());
  return static_cast<std::size_t>(o - out);
}

}  // namespace nv::pcx
