// GIF LZW decompression that writes each code's string straight into the
// output: a string already decoded is copied from where it was written,
// instead of being walked down its chain of prefixes.
//
// The table keeps what giflib's keeps (each entry's prefix code and last
// index), so that a damaged stream takes the same turns here: a code past
// the table, a chain that never reaches a single index, a string too long for
// giflib's stack. An entry whose string is settled (its prefix was a single
// index or another settled entry) also keeps its length, its first index and
// where it was written; a well-formed stream uses only those, and only the
// damaged ones go through the step-by-step walk of giflib.
//
// Entries are defined strictly in turn after a clear code, one per code from
// the second on, so the defined ones are exactly those below `nextSlot_`: the
// table needs no wiping at a clear code.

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
// Room past the write position: the longest string, and the copy's 8-byte steps.
constexpr std::size_t kSlack = kTableSize + 16;

struct Entry {
  // A settled string's first 8 indices (zeros past its end), written out
  // whole: most strings are that short, and so the output is not read back,
  // which would wait for the stores that just wrote it.
  std::uint64_t head;
  std::uint32_t at;      // where its string was written, if settled
  std::uint16_t length;  // 0: not settled
  std::uint16_t prefix;  // the code of its string less the last index
};

void StoreHead(std::uint8_t* to, std::uint64_t head) { std::memcpy(to, &head, 8); }

// Copies n bytes ending at or before `to`, in 8-byte steps: up to 7 bytes
// past the n are written too (Output leaves room), and later strings
// overwrite them.
inline void CopyString(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint32_t a, b;
    std::memcpy(&a, from + i, 4);
    std::memcpy(&b, from + i + 4, 4);
    std::memcpy(to + i, &a, 4);
    std::memcpy(to + i + 4, &b, 4);
  }
}

// A string is found by its position: below kRoots, the single index
// (its position cut to a byte) in a table of them; above, kRoots + where in
// the frame it was written.
constexpr std::size_t kRoots = kTableSize;

class LzwDecoder {
 public:
  LzwDecoder(int minCodeSize, std::span<const std::uint8_t> codes, std::size_t width, std::size_t lines,
             GifLineSink& sink, std::size_t window)
      : minCodeSize_(minCodeSize),
        clear_(1 << minCodeSize),
        end_(clear_ + 1),
        in_(codes),
        width_(width),
        lines_(lines),
        total_(width * lines),
        sink_(sink),
        window_(std::max<std::size_t>(window, 1)) {
    // The whole frame when it is small, else a window over the latest indices.
    sliding_ = total_ > 2 * window_ + width;
    const std::size_t room = sliding_ ? 2 * window_ + width : total_;
    buffer_.resize(kRoots + room + kSlack);
    slideAt_ = sliding_ ? room : SIZE_MAX;
    for (std::size_t i = 0; i < kRoots; ++i) buffer_[i] = static_cast<std::uint8_t>(i);
    for (int c = 0; c < clear_; ++c) {
      Entry& e = table_[static_cast<std::size_t>(c)];
      e.head = static_cast<std::uint8_t>(c);
      e.at = static_cast<std::uint32_t>(c);
      e.length = 1;
    }
    Reset();
  }

  std::size_t Run() { return sliding_ ? Decode<true>() : Decode<false>(); }

 private:
  template <bool kSliding>
  std::size_t Decode();

  void Reset() {
    running_ = end_ + 1;
    bits_ = minCodeSize_ + 1;
    limit_ = 1 << bits_;
    nextSlot_ = end_ + 1;
    last_ = kNoCode;
    lastLength_ = 0;
  }

  // Reads the next code where the fast path cannot: near the end.
  bool ReadTail(int& code) {
    if (in_.size() * 8 - bit_ < static_cast<std::size_t>(bits_)) return false;
    std::uint32_t window = 0;
    for (std::size_t i = 0; (bit_ >> 3) + i < in_.size() && i < 4; ++i) {
      window |= std::uint32_t{in_[(bit_ >> 3) + i]} << (8 * i);
    }
    code = static_cast<int>((window >> (bit_ & 7)) & ((1u << bits_) - 1));
    bit_ += static_cast<std::size_t>(bits_);
    return true;
  }

  // Keeps the latest window_ indices and the line being decoded, moved to
  // the start of the output.
  void Slide() {
    const std::size_t keepFrom = std::min(produced_ - window_, linesDone_ * width_);
    std::uint8_t* output = buffer_.data() + kRoots;
    std::memmove(output, output + (keepFrom - base_), produced_ - keepFrom);
    base_ = keepFrom;
    slideAt_ = base_ + (buffer_.size() - kRoots - kSlack);
  }

  std::uint8_t* Out() { return buffer_.data() + kRoots + (produced_ - base_); }

  // The settled string of `code`, n long, with `head`, found at `at`;
  // rebuilt from the table if it has left the window.
  template <bool kSliding>
  void PutSettled(std::uint8_t* to, int code, std::size_t n, std::uint64_t head, std::size_t at) const {
    StoreHead(to, head);
    if (n <= 8) return;
    if (!kSliding || at < kRoots || at - kRoots >= base_) {
      CopyString(to, buffer_.data() + (kSliding && at >= kRoots ? at - base_ : at), n);
      return;
    }
    for (std::size_t i = n - 1; i > 0; --i) {
      to[i] = suffix_[static_cast<std::size_t>(code)];
      code = table_[static_cast<std::size_t>(code)].prefix;
    }
    to[0] = static_cast<std::uint8_t>(code);
  }

  // Entry `nextSlot_` becomes the last string and `suffix`; it is settled,
  // standing at `at`, when the last string is.
  void Define(int suffix, std::size_t at) {
    suffix_[static_cast<std::size_t>(nextSlot_)] = static_cast<std::uint8_t>(suffix);
    Entry& e = table_[static_cast<std::size_t>(nextSlot_++)];
    e.prefix = static_cast<std::uint16_t>(last_);
    e.length = static_cast<std::uint16_t>(lastLength_ == 0 ? 0 : lastLength_ + 1);
    e.head = lastLength_ < 8 ? lastHead_ | (std::uint64_t{static_cast<std::uint8_t>(suffix)} << (8 * lastLength_))
                             : lastHead_;
    e.at = static_cast<std::uint32_t>(at);
  }

  // giflib's prefix of an entry above the end code: none unless defined.
  int Prefix(int code) const {
    return code > end_ && code < nextSlot_ ? table_[static_cast<std::size_t>(code)].prefix : kNoCode;
  }

  // The first index of `code`'s string by its chain, as giflib finds it: an
  // unknown entry gives kNoCode, a chain that loops gives where it stopped.
  int FirstOfChain(int code) const {
    for (int i = 0; code > clear_ && i <= kLastCode + 1; ++i) {
      if (code > kLastCode) return kNoCode;
      code = Prefix(code);
    }
    return code;
  }

  std::size_t Unwind(int code, int slot);

  void HandOnWholeLines() {
    while (linesDone_ < lines_ && produced_ >= (linesDone_ + 1) * width_) {
      sink_.Line(linesDone_, buffer_.data() + kRoots + (linesDone_ * width_ - base_));
      ++linesDone_;
    }
  }

  const int minCodeSize_;
  const int clear_;
  const int end_;
  const std::span<const std::uint8_t> in_;
  std::size_t bit_ = 0;
  const std::size_t width_;
  const std::size_t lines_;
  const std::size_t total_;
  GifLineSink& sink_;
  const std::size_t window_;
  bool sliding_ = false;
  std::vector<std::uint8_t> buffer_;  // the single indices, then the output
  std::size_t base_ = 0;              // the frame position first in the output
  std::size_t slideAt_ = 0;           // a write from here needs Slide first

  int running_ = 0;  // one past the entry the next code completes, as giflib counts
  int bits_ = 0;
  int limit_ = 0;
  int nextSlot_ = 0;  // the first entry not defined
  int last_ = kNoCode;
  std::size_t lastLength_ = 0;  // 0: the last code's string is not settled
  std::uint64_t lastHead_ = 0;
  std::size_t lastAt_ = 0;
  std::size_t produced_ = 0;
  std::size_t linesDone_ = 0;

  std::array<Entry, kTableSize> table_{};
  std::array<std::uint8_t, kTableSize> suffix_{};  // each entry's last index
  std::array<std::uint8_t, kTableSize> stack_{};
};

template <bool kSliding>
std::size_t LzwDecoder::Decode() {
  const std::size_t fastBits = in_.size() >= 4 ? (in_.size() - 4) * 8 : 0;
  std::size_t lineEnd = width_;
  for (;;) {
    int code = 0;
    if (bit_ < fastBits) {
      std::uint32_t window;
      std::memcpy(&window, in_.data() + (bit_ >> 3), 4);
      code = static_cast<int>((window >> (bit_ & 7)) & ((1u << bits_) - 1));
      bit_ += static_cast<std::size_t>(bits_);
    } else if (!ReadTail(code)) {
      break;
    }
    if (running_ < kRunningCap && ++running_ > limit_ && bits_ < kMaxBits) {
      limit_ <<= 1;
      ++bits_;
    }
    if (kSliding && produced_ >= slideAt_) Slide();
    std::uint8_t* const out = Out();
    const int slot = running_ - 2;  // the entry this code completes
    std::size_t n;
    if (code < nextSlot_ && table_[static_cast<std::size_t>(code)].length != 0) {
      // A single index or a settled entry: the common case.
      const Entry& e = table_[static_cast<std::size_t>(code)];
      n = e.length;
      const std::uint64_t head = e.head;
      PutSettled<kSliding>(out, code, n, head, e.at);
      if (slot == nextSlot_) Define(static_cast<std::uint8_t>(head), lastAt_);
      lastLength_ = n;
      lastHead_ = head;
    } else if (code == slot && code == nextSlot_ && lastLength_ != 0 && lastLength_ < kStackLimit - 1) {
      // The entry this code defines: the last string and its own first index.
      PutSettled<kSliding>(out, last_, lastLength_, lastHead_, lastAt_);
      const auto first = static_cast<std::uint8_t>(lastHead_);
      out[lastLength_] = first;
      n = lastLength_ + 1;
      Define(first, lastAt_);
      lastLength_ = n;
      lastHead_ = table_[static_cast<std::size_t>(code)].head;
    } else if (code == clear_) {
      Reset();
      continue;
    } else if (code == end_ || (n = Unwind(code, slot)) == 0) {
      break;
    }
    last_ = code;
    lastAt_ = kRoots + produced_;
    produced_ += n;
    if (produced_ >= lineEnd) {
      HandOnWholeLines();
      if (linesDone_ == lines_) break;
      lineEnd = (linesDone_ + 1) * width_;
    }
  }
  return linesDone_;
}

// Any other code, step by step as giflib takes it. An entry not in the table
// stands for the last string followed by the first index of its own chain,
// which giflib takes even when there is none (its "no such code" cut to a
// byte). Writes the string and returns its length, or 0 where giflib fails.
std::size_t LzwDecoder::Unwind(int code, int slot) {
  std::uint8_t* const out = Out();
  int sp = 0;
  int chain = code;
  bool unknown = false;
  if (Prefix(code) == kNoCode) {
    chain = last_;
    stack_[static_cast<std::size_t>(sp++)] = static_cast<std::uint8_t>(FirstOfChain(code == slot ? last_ : code));
    unknown = code != slot;
  }
  while (sp < kStackLimit && chain > clear_ && chain <= kLastCode) {
    stack_[static_cast<std::size_t>(sp++)] = suffix_[static_cast<std::size_t>(chain)];
    chain = Prefix(chain);
  }
  if (sp >= kStackLimit || chain > kLastCode) return 0;
  stack_[static_cast<std::size_t>(sp++)] = static_cast<std::uint8_t>(chain);
  const auto n = static_cast<std::size_t>(sp);
  for (std::size_t i = 0; i < n; ++i) out[i] = stack_[n - 1 - i];

  // The new entry takes its suffix from the chain once its prefix is set, as
  // in giflib. After an unknown code its string is the one just written, else
  // the last string and the first index of this one.
  if (slot == nextSlot_ && last_ != kNoCode) {
    const std::size_t at = unknown ? kRoots + produced_ : lastAt_;
    table_[static_cast<std::size_t>(slot)].prefix = static_cast<std::uint16_t>(last_);
    ++nextSlot_;
    const int suffix = FirstOfChain(code == slot ? last_ : code);
    --nextSlot_;
    Define(suffix, at);
  }
  lastLength_ = code < nextSlot_ ? table_[static_cast<std::size_t>(code)].length : 0;
  lastHead_ = code < nextSlot_ ? table_[static_cast<std::size_t>(code)].head : 0;
  return n;
}

}  // namespace

std::size_t DecodeGifLzw(int minCodeSize, std::span<const std::uint8_t> codes, std::size_t width, std::size_t lines,
                         GifLineSink& sink, std::size_t window) {
  if (width == 0 || lines == 0) return lines;
  // giflib refuses codes wider than 12 bits before reading any.
  if (minCodeSize < 0 || minCodeSize + 1 > kMaxBits) return 0;
  LzwDecoder decoder(minCodeSize, codes, width, lines, sink, window);
  return decoder.Run();
}

}  // namespace nv
