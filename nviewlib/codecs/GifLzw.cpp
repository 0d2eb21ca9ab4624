// GIF LZW decompression that writes each code's string straight into the
// output: a string already decoded is copied from where it last appeared,
// instead of being walked down its chain of prefixes.
//
// The table keeps what giflib's keeps (each entry's prefix code and last
// index), so that a damaged stream takes the same turns there: a code past
// the table, a chain that never reaches a single index, a string too long for
// giflib's stack. An entry whose string is settled (its prefix was a single
// index or another settled entry) also keeps its length, its first index and
// where it was written; every well-formed stream uses only those, and only
// the damaged ones go through the step-by-step walk of the chain.

#include "GifLzw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace nv {
namespace {

constexpr int kMaxBits = 12;
constexpr int kTableSize = 1 << kMaxBits;    // codes 0..4095
constexpr int kLastCode = kTableSize - 1;    // the largest code
constexpr int kNoCode = kTableSize + 2;      // no entry (giflib's NO_SUCH_CODE)
constexpr int kRunningCap = kTableSize + 1;  // the running code stops here: the table is full
// giflib unwinds a string on a stack of this many indices and refuses a
// string that fills it.
constexpr int kStackLimit = kTableSize - 1;
// Room past the write position: the longest string, rounded up for the
// copy in 16-byte steps.
constexpr std::size_t kSlack = kTableSize + 32;
// How much of the latest output a large frame keeps for copying from; older
// strings are rebuilt from the table.
constexpr std::size_t kWindow = std::size_t{2} << 20;

// The codes, least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes), bitsLeft_(bytes.size() * 8) {}

  // False, and nothing read, when fewer than `width` bits are left.
  bool Read(int width, int& code) {
    if (bitsLeft_ < static_cast<std::size_t>(width)) return false;
    const std::size_t byte = bit_ >> 3;
    std::uint32_t window = 0;
    if (byte + 3 <= bytes_.size()) {
      window = bytes_[byte] | (std::uint32_t{bytes_[byte + 1]} << 8) | (std::uint32_t{bytes_[byte + 2]} << 16);
    } else {
      for (std::size_t i = 0; byte + i < bytes_.size(); ++i) window |= std::uint32_t{bytes_[byte + i]} << (8 * i);
    }
    code = static_cast<int>((window >> (bit_ & 7)) & ((1u << width) - 1));
    bit_ += static_cast<std::size_t>(width);
    bitsLeft_ -= static_cast<std::size_t>(width);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t bit_ = 0;
  std::size_t bitsLeft_;
};

// The decoded indices: the whole frame when it is small, else a sliding
// window over the latest ones. Positions are counted from the frame's start.
class Output {
 public:
  Output(std::size_t total, std::size_t width)
      : buffer_(total + kSlack <= 2 * kWindow + width + kSlack ? total + kSlack : 2 * kWindow + width + kSlack) {}

  // Where the next string goes, with kSlack bytes of room; `keepFrom` is the
  // first position that must stay (the first line not yet handed on).
  std::uint8_t* Room(std::size_t end, std::size_t keepFrom) {
    if (end - base_ + kSlack > buffer_.size()) {
      const std::size_t newBase = std::min(end > kWindow ? end - kWindow : 0, keepFrom);
      std::memmove(buffer_.data(), buffer_.data() + (newBase - base_), end - newBase);
      base_ = newBase;
    }
    return buffer_.data() + (end - base_);
  }
  bool Holds(std::size_t position) const { return position >= base_; }
  const std::uint8_t* At(std::size_t position) const { return buffer_.data() + (position - base_); }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t base_ = 0;
};

// Copies n bytes that end at or before `to`; may write up to 15 bytes past
// the n (the room Output leaves), which later strings overwrite.
void CopyString(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 16) {
    std::uint8_t chunk[16];
    std::memcpy(chunk, from + i, 16);
    std::memcpy(to + i, chunk, 16);
  }
}

class LzwDecoder {
 public:
  LzwDecoder(int minCodeSize, std::span<const std::uint8_t> codes, std::size_t width, std::size_t lines,
             GifLineSink& sink)
      : minCodeSize_(minCodeSize),
        clear_(1 << minCodeSize),
        end_(clear_ + 1),
        reader_(codes),
        width_(width),
        lines_(lines),
        total_(width * lines),
        output_(total_, width),
        sink_(sink) {
    Reset();
  }

  std::size_t Run() {
    while (produced_ < total_) {
      if (!Step()) break;
      HandOnWholeLines();
    }
    return linesDone_;
  }

 private:
  void Reset() {
    running_ = end_ + 1;
    bits_ = minCodeSize_ + 1;
    limit_ = 1 << bits_;
    last_ = kNoCode;
    lastLength_ = 0;
    prefix_.fill(static_cast<std::uint16_t>(kNoCode));
  }

  bool Settled(int code) const { return prefix_[code] != kNoCode && length_[code] != 0; }

  // The string of a settled entry (or a single index), n long, last written at `at`.
  void PutString(std::uint8_t* to, int code, std::size_t n, std::size_t at) const {
    if (output_.Holds(at)) {
      CopyString(to, output_.At(at), n);
      return;
    }
    for (std::size_t i = n - 1; i > 0; --i) {
      to[i] = suffix_[code];
      code = prefix_[code];
    }
    to[0] = static_cast<std::uint8_t>(code);
  }

  // The first index of `code`'s string by its chain, as giflib finds it: an
  // unknown entry gives kNoCode, a chain that loops gives where it stopped.
  int FirstOfChain(int code) const {
    for (int i = 0; code > clear_ && i <= kLastCode + 1; ++i) {
      if (code > kLastCode) return kNoCode;
      code = prefix_[code];
    }
    return code;
  }

  // Reads and decodes one code. False when the stream breaks there: no bits
  // left, the end code, or a code giflib refuses.
  bool Step() {
    int code = 0;
    if (!reader_.Read(bits_, code)) return false;
    if (running_ < kRunningCap && ++running_ > limit_ && bits_ < kMaxBits) {
      limit_ <<= 1;
      ++bits_;
    }
    if (code == clear_) {
      Reset();
      return true;
    }
    if (code == end_) return false;

    const int slot = running_ - 2;  // the entry this code completes
    std::uint8_t* out = output_.Room(produced_, linesDone_ * width_);
    std::size_t n = 0;
    int newSuffix = 0;  // the new entry's last index
    if (code < clear_) {
      out[0] = static_cast<std::uint8_t>(code);
      n = 1;
      newSuffix = code;
    } else if (Settled(code)) {
      n = length_[code];
      PutString(out, code, n, at_[code]);
      at_[code] = produced_;
      newSuffix = first_[code];
    } else if (prefix_[code] == kNoCode && code == slot && lastLength_ != 0 && lastLength_ < kStackLimit - 1) {
      // The code being defined: the last string and its own first index.
      PutString(out, last_, lastLength_, lastAt_);
      out[lastLength_] = lastFirst_;
      n = lastLength_ + 1;
      newSuffix = lastFirst_;
      suffix_[slot] = lastFirst_;
    } else {
      if (!Unwind(code, slot, out, n)) return false;
      Advance(code, out[0], n);
      return true;
    }
    if (last_ != kNoCode && prefix_[slot] == kNoCode) Define(slot, newSuffix, lastAt_);
    Advance(code, out[0], n);
    return true;
  }

  // Adds entry `slot`: the last code's string and `suffix`, standing at `at`
  // when the last string is settled.
  void Define(int slot, int suffix, std::size_t at) {
    prefix_[slot] = static_cast<std::uint16_t>(last_);
    suffix_[slot] = static_cast<std::uint8_t>(suffix);
    length_[slot] = static_cast<std::uint16_t>(lastLength_ == 0 ? 0 : lastLength_ + 1);
    first_[slot] = lastFirst_;
    at_[slot] = at;
  }

  // `code`, whose string of n indices starting with `head` was just written,
  // becomes the last code.
  void Advance(int code, std::uint8_t head, std::size_t n) {
    last_ = code;
    lastLength_ = code < clear_ ? 1 : (prefix_[code] != kNoCode ? length_[code] : 0);
    lastFirst_ = head;
    lastAt_ = produced_;
    produced_ += n;
  }

  // Any other code, step by step as giflib takes it: an entry not in the
  // table stands for the last string followed by the first index of its own
  // chain, which giflib takes even when there is none. Writes the string,
  // and the suffix the new entry gets, as giflib does.
  bool Unwind(int code, int slot, std::uint8_t* out, std::size_t& n) {
    bool unknownCode = false;
    int sp = 0;
    int chain = code;
    if (prefix_[code] == kNoCode) {
      chain = last_;
      const auto extra = static_cast<std::uint8_t>(FirstOfChain(code == slot ? last_ : code));
      suffix_[slot] = extra;
      stack_[static_cast<std::size_t>(sp++)] = extra;
      unknownCode = code != slot;
    }
    while (sp < kStackLimit && chain > clear_ && chain <= kLastCode) {
      stack_[static_cast<std::size_t>(sp++)] = suffix_[chain];
      chain = prefix_[chain];
    }
    if (sp >= kStackLimit || chain > kLastCode) return false;
    stack_[static_cast<std::size_t>(sp++)] = static_cast<std::uint8_t>(chain);
    n = static_cast<std::size_t>(sp);
    for (std::size_t i = 0; i < n; ++i) out[i] = stack_[n - 1 - i];
    // The entry giflib adds takes its suffix after its prefix is set. After
    // an unknown code the new entry's string is the one just written.
    if (last_ != kNoCode && prefix_[slot] == kNoCode) {
      prefix_[slot] = static_cast<std::uint16_t>(last_);
      Define(slot, FirstOfChain(code == slot ? last_ : code), unknownCode ? produced_ : lastAt_);
    }
    return true;
  }

  void HandOnWholeLines() {
    while (linesDone_ < lines_ && produced_ >= (linesDone_ + 1) * width_) {
      sink_.Line(linesDone_, output_.At(linesDone_ * width_));
      ++linesDone_;
    }
  }

  const int minCodeSize_;
  const int clear_;
  const int end_;
  CodeReader reader_;
  const std::size_t width_;
  const std::size_t lines_;
  const std::size_t total_;
  Output output_;
  GifLineSink& sink_;

  int running_ = 0;  // one past the next entry to define, as giflib counts
  int bits_ = 0;
  int limit_ = 0;
  int last_ = kNoCode;
  std::size_t lastLength_ = 0;  // 0: the last code's string is not settled
  std::uint8_t lastFirst_ = 0;
  std::size_t lastAt_ = 0;
  std::size_t produced_ = 0;
  std::size_t linesDone_ = 0;

  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> suffix_{};
  std::array<std::uint16_t, kTableSize> length_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::size_t, kTableSize> at_{};
  std::array<std::uint8_t, kTableSize> stack_{};
};

}  // namespace

std::size_t DecodeGifLzw(int minCodeSize, std::span<const std::uint8_t> codes, std::size_t width, std::size_t lines,
                         GifLineSink& sink) {
  if (width == 0 || lines == 0) return lines;
  // giflib refuses codes wider than 12 bits before reading any.
  if (minCodeSize < 0 || minCodeSize + 1 > kMaxBits) return 0;
  LzwDecoder decoder(minCodeSize, codes, width, lines, sink);
  return decoder.Run();
}

}  // namespace nv
