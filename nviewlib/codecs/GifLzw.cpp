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
// the second on, so the defined ones are exactly those below `h_.nextSlot`: the
// table needs no wiping at a clear code.

#include "GifLzw.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "LargeBlocks.h"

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
  std::uint32_t at;      // where its string was written, if settled
  std::uint16_t length;  // 0: not settled
  std::uint16_t prefix;  // the code of its string less the last index
  std::uint8_t first;    // the first index, if settled
};

// Copies n bytes ending at or before `to`, in 8-byte steps: up to 7 bytes
// past the n are written too (Output leaves room), and later strings
// overwrite them.
inline void CopyString(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 8) {
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, from + i, 4);
    std::memcpy(&b, from + i + 4, 4);
    std::memcpy(to + i, &a, 4);
    std::memcpy(to + i + 4, &b, 4);
  }
}

// The codes, least significant bit first, from the frame's data sub-blocks:
// their payload is staged a piece at a time, so that most codes are read
// with one load. A chain cut by the end of the data gives what is there.
class CodeStream {
 public:
  explicit CodeStream(std::span<const std::uint8_t> blocks) : blocks_(blocks), stage_(kStage + 4) { Refill(); }

  // Where the fast path of a reader stands: codes from bit Bit() of Stage()
  // can be read with one 4-byte load while Bit() < FastBits().
  const std::uint8_t* Stage() const { return stage_.data(); }
  std::size_t Bit() const { return bit_; }
  std::size_t FastBits() const { return fastBits_; }
  void SetBit(std::size_t bit) { bit_ = bit; }

  // False, and nothing read, when fewer than `width` bits are left.
  bool Read(int width, int& code) {
    if (bit_ >= fastBits_) [[unlikely]] {
      if (more_) Refill();
      if (bit_ >= fastBits_) return ReadTail(width, code);
    }
    std::uint32_t window = 0;
    std::memcpy(&window, stage_.data() + (bit_ >> 3), 4);
    code = static_cast<int>((window >> (bit_ & 7)) & ((1u << width) - 1));
    bit_ += static_cast<std::size_t>(width);
    return true;
  }

 private:
  static constexpr std::size_t kStage = 1 << 16;

  // Moves the bytes not yet read to the front and appends the payload that follows.
  void Refill() {
    const std::size_t from = bit_ >> 3;
    std::memmove(stage_.data(), stage_.data() + from, used_ - from);
    used_ -= from;
    bit_ &= 7;
    while (used_ < kStage && more_) {
      if (blockLeft_ == 0) {
        if (pos_ >= blocks_.size() || blocks_[pos_] == 0) {
          more_ = false;  // the end of the data, or the block terminator
          break;
        }
        blockLeft_ = blocks_[pos_++];
      }
      const std::size_t take = std::min({blockLeft_, kStage - used_, blocks_.size() - pos_});
      if (take == 0) {
        more_ = false;  // the data end inside a block
        break;
      }
      std::memcpy(stage_.data() + used_, blocks_.data() + pos_, take);
      used_ += take;
      pos_ += take;
      blockLeft_ -= take;
    }
    fastBits_ = used_ >= 4 ? (used_ - 4) * 8 : 0;
  }

  bool ReadTail(int width, int& code) {
    if (used_ * 8 - bit_ < static_cast<std::size_t>(width)) return false;
    std::uint32_t window = 0;
    for (std::size_t i = 0; (bit_ >> 3) + i < used_ && i < 4; ++i) {
      window |= std::uint32_t{stage_[(bit_ >> 3) + i]} << (8 * i);
    }
    code = static_cast<int>((window >> (bit_ & 7)) & ((1u << width) - 1));
    bit_ += static_cast<std::size_t>(width);
    return true;
  }

  std::span<const std::uint8_t> blocks_;
  std::size_t pos_ = 0;        // in blocks_
  std::size_t blockLeft_ = 0;  // payload bytes of the current block not yet staged
  bool more_ = true;
  std::vector<std::uint8_t> stage_;
  std::size_t used_ = 0;
  std::size_t bit_ = 0;  // the next bit to read in stage_
  std::size_t fastBits_ = 0;
};

// A string is found by its position: below kRoots, the single index
// (its position cut to a byte) in a table of them; above, kRoots + where in
// the frame it was written.
constexpr std::size_t kRoots = kTableSize;

class LzwDecoder {
 public:
  LzwDecoder(int minCodeSize, std::span<const std::uint8_t> blocks, std::size_t width, std::size_t lines,
             GifLineSink& sink, std::size_t window, LargeBlockPool* pool)
      : minCodeSize_(minCodeSize),
        clear_(1 << minCodeSize),
        end_(clear_ + 1),
        in_(blocks),
        width_(width),
        lines_(lines),
        total_(width * lines),
        sink_(sink),
        window_(std::max<std::size_t>(window, 1)),
        buffer_(nullptr, GiveBackBlock{pool}) {
    // The whole frame when it is small, else a window over the latest indices.
    sliding_ = total_ > 2 * window_ + width;
    const std::size_t room = sliding_ ? 2 * window_ + width : total_;
    // A kept large block: the next picture of a batch finds its pages in
    // place. Not cleared: the only bytes read before they are written are
    // those a copy's 8-byte steps read past a string's end, and they land
    // past the output, where later strings overwrite them.
    bufferSize_ = kRoots + room + kSlack;
    buffer_.reset(static_cast<std::uint8_t*>(TakeLargeBlock(pool, bufferSize_)));
    if (!buffer_) throw std::bad_alloc();
    slideAt_ = sliding_ ? room : SIZE_MAX;
    for (std::size_t i = 0; i < kRoots; ++i) buffer_[i] = static_cast<std::uint8_t>(i);
    for (int c = 0; c < clear_; ++c) {
      Entry& e = table_[static_cast<std::size_t>(c)];
      e.at = static_cast<std::uint32_t>(c);
      e.length = 1;
      e.first = static_cast<std::uint8_t>(c);
    }
    Reset();
  }

  std::size_t Run() { return sliding_ ? Decode<true>() : Decode<false>(); }

 private:
  template <bool kSliding>
  std::size_t Decode();

  void Reset() {
    h_.running = end_ + 1;
    h_.bits = minCodeSize_ + 1;
    h_.limit = 1 << h_.bits;
    h_.nextSlot = end_ + 1;
    h_.last = kNoCode;
    h_.lastLength = 0;
    SetPending();
  }

  // The last code's string as the entry the next code defines: what the
  // decoding loop keeps of the last code.
  void SetPending() {
    Entry& p = table_[static_cast<std::size_t>(h_.nextSlot)];
    p.at = static_cast<std::uint32_t>(h_.lastAt);
    p.length = static_cast<std::uint16_t>(h_.lastLength == 0 ? 0 : h_.lastLength + 1);
    p.prefix = static_cast<std::uint16_t>(h_.last);
    p.first = h_.lastFirst;
  }
  void GetPending() {
    const Entry& p = table_[static_cast<std::size_t>(h_.nextSlot)];
    h_.lastAt = p.at;
    h_.lastLength = p.length == 0 ? 0 : p.length - 1u;
    h_.last = p.prefix;
    h_.lastFirst = p.first;
  }

  // Keeps the latest window_ indices and the line being decoded, moved to
  // the start of the output.
  void Slide() {
    const std::size_t keepFrom = std::min(h_.produced - window_, linesDone_ * width_);
    std::uint8_t* output = buffer_.get() + kRoots;
    std::memmove(output, output + (keepFrom - base_), h_.produced - keepFrom);
    base_ = keepFrom;
    slideAt_ = base_ + (bufferSize_ - kRoots - kSlack);
  }

  std::uint8_t* Out() { return buffer_.get() + kRoots + (h_.produced - base_); }

  // The settled string of `code`, n long, from the table: its chain of
  // last indices, back to front.
  void Rebuild(std::uint8_t* to, int code, std::size_t n) const {
    for (std::size_t i = n - 1; i > 0; --i) {
      to[i] = suffix_[static_cast<std::size_t>(code)];
      code = table_[static_cast<std::size_t>(code)].prefix;
    }
    to[0] = static_cast<std::uint8_t>(code);
  }

  // Entry `nextSlot` becomes the last string and `suffix`; it is settled,
  // standing at `at`, when the last string is.
  void Define(int suffix, std::size_t at) {
    Entry& e = table_[static_cast<std::size_t>(h_.nextSlot++)];
    e.prefix = static_cast<std::uint16_t>(h_.last);
    suffix_[static_cast<std::size_t>(h_.nextSlot - 1)] = static_cast<std::uint8_t>(suffix);
    e.length = static_cast<std::uint16_t>(h_.lastLength == 0 ? 0 : h_.lastLength + 1);
    e.first = h_.lastFirst;
    e.at = static_cast<std::uint32_t>(at);
  }

  // giflib's prefix of an entry above the end code: none unless defined.
  int Prefix(int code) const {
    return code > end_ && code < h_.nextSlot ? table_[static_cast<std::size_t>(code)].prefix : kNoCode;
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
    while (linesDone_ < lines_ && h_.produced >= (linesDone_ + 1) * width_) {
      sink_.Line(linesDone_, buffer_.get() + kRoots + (linesDone_ * width_ - base_));
      ++linesDone_;
    }
  }

  const int minCodeSize_;
  const int clear_;
  const int end_;
  CodeStream in_;
  const std::size_t width_;
  const std::size_t lines_;
  const std::size_t total_;
  GifLineSink& sink_;
  const std::size_t window_;
  bool sliding_ = false;
  struct GiveBackBlock {
    LargeBlockPool* pool;
    void operator()(std::uint8_t* block) const { GiveBackLargeBlock(pool, block); }
  };
  std::unique_ptr<std::uint8_t[], GiveBackBlock> buffer_;  // the single indices, then the output
  std::size_t bufferSize_ = 0;
  std::size_t base_ = 0;     // the frame position first in the output
  std::size_t slideAt_ = 0;  // a write from here needs Slide first

  // What changes from code to code, kept in locals while decoding.
  struct Hot {
    int running = 0;  // one past the entry the next code completes, as giflib counts
    int bits = 0;
    int limit = 0;
    int nextSlot = 0;  // the first entry not defined
    int last = kNoCode;
    std::size_t lastLength = 0;  // 0: the last code's string is not settled
    std::uint8_t lastFirst = 0;
    std::size_t lastAt = 0;
    std::size_t produced = 0;
  };
  Hot h_;
  std::size_t linesDone_ = 0;

  // One more than the codes: the entry after the last defined one holds the
  // last code's string, which the next code completes (when the table is
  // full, nothing does).
  std::array<Entry, kTableSize + 1> table_{};
  std::array<std::uint8_t, kTableSize> suffix_{};  // each entry's last index
  std::array<std::uint8_t, kTableSize> stack_{};
};

// The common codes with the state in locals: every index written could
// otherwise be taken to change the decoder's members.
template <bool kSliding>
std::size_t LzwDecoder::Decode() {
  std::size_t lineEnd = width_;
  const int clear = clear_, end = end_;
  Entry* const table = table_.data();
  std::uint8_t* const suffixes = suffix_.data();
  const std::uint8_t* const buffer = buffer_.get();
  std::uint8_t* const output = buffer_.get() + kRoots;
  const std::uint8_t* stage = in_.Stage();
  std::size_t bit = in_.Bit(), fastBits = in_.FastBits();
  int running = h_.running, bits = h_.bits, limit = h_.limit, nextSlot = h_.nextSlot;
  std::size_t produced = h_.produced;
  auto save = [&] {
    h_.running = running;
    h_.bits = bits;
    h_.limit = limit;
    h_.nextSlot = nextSlot;
    h_.produced = produced;
  };
  auto load = [&] {
    running = h_.running;
    bits = h_.bits;
    limit = h_.limit;
    nextSlot = h_.nextSlot;
    produced = h_.produced;
  };
  for (;;) {
    int code = 0;
    if (bit < fastBits) {
      std::uint32_t window = 0;
      std::memcpy(&window, stage + (bit >> 3), 4);
      code = static_cast<int>((window >> (bit & 7)) & ((1u << bits) - 1));
      bit += static_cast<std::size_t>(bits);
    } else {
      in_.SetBit(bit);
      if (!in_.Read(bits, code)) break;
      stage = in_.Stage();
      bit = in_.Bit();
      fastBits = in_.FastBits();
    }
    if (running < kRunningCap && ++running > limit && bits < kMaxBits) {
      limit <<= 1;
      ++bits;
    }
    if (kSliding && produced >= slideAt_) {
      save();
      Slide();
    }
    const std::size_t base = kSliding ? base_ : 0;
    std::uint8_t* const out = output + (produced - base);
    const int slot = running - 2;  // the entry this code completes
    std::size_t n = 0;
    std::uint8_t first = 0;
    if (code < nextSlot && table[code].length != 0) {
      // A single index or a settled entry: the common case.
      const Entry e = table[code];
      n = e.length;
      if (!kSliding || e.at < kRoots || e.at - kRoots >= base) {
        CopyString(out, buffer + (kSliding && e.at >= kRoots ? e.at - base : e.at), n);
      } else {
        Rebuild(out, code, n);
      }
      first = e.first;
    } else if (code == slot && code == nextSlot && table[code].length != 0 && table[code].length < kStackLimit) {
      // The entry this code defines: the last string and its own first index.
      const Entry p = table[code];
      const std::size_t lastLength = p.length - 1u;
      if (!kSliding || p.at - kRoots >= base) {
        CopyString(out, buffer + (p.at - base), lastLength);
      } else {
        Rebuild(out, p.prefix, lastLength);
      }
      out[lastLength] = p.first;
      n = p.length;
      first = p.first;
    } else if (code == clear) {
      save();
      Reset();
      load();
      continue;
    } else if (code == end) {
      break;
    } else {
      save();
      GetPending();
      n = Unwind(code, slot);
      if (n == 0) break;
      h_.last = code;
      h_.lastAt = kRoots + h_.produced;
      h_.produced += n;
      SetPending();
      load();
      if (produced >= lineEnd) {
        save();
        HandOnWholeLines();
        if (linesDone_ == lines_) break;
        lineEnd = (linesDone_ + 1) * width_;
      }
      continue;
    }
    if (slot == nextSlot) suffixes[nextSlot++] = first;  // its string was the pending entry
    Entry& p = table[nextSlot];
    p.at = static_cast<std::uint32_t>(kRoots + produced);
    p.length = static_cast<std::uint16_t>(n + 1);
    p.prefix = static_cast<std::uint16_t>(code);
    p.first = first;
    produced += n;
    if (produced >= lineEnd) {
      save();
      HandOnWholeLines();
      if (linesDone_ == lines_) break;
      lineEnd = (linesDone_ + 1) * width_;
    }
  }
  save();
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
    chain = h_.last;
    stack_[static_cast<std::size_t>(sp++)] = static_cast<std::uint8_t>(FirstOfChain(code == slot ? h_.last : code));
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
  if (slot == h_.nextSlot && h_.last != kNoCode) {
    const std::size_t at = unknown ? kRoots + h_.produced : h_.lastAt;
    table_[static_cast<std::size_t>(slot)].prefix = static_cast<std::uint16_t>(h_.last);
    ++h_.nextSlot;
    const int suffix = FirstOfChain(code == slot ? h_.last : code);
    --h_.nextSlot;
    Define(suffix, at);
  }
  h_.lastLength = code < h_.nextSlot ? table_[static_cast<std::size_t>(code)].length : 0;
  h_.lastFirst = out[0];
  return n;
}

}  // namespace

std::size_t DecodeGifLzw(int minCodeSize, std::span<const std::uint8_t> blocks, std::size_t width, std::size_t lines,
                         GifLineSink& sink, std::size_t window, LargeBlockPool* pool) {
  if (width == 0 || lines == 0) return lines;
  // giflib refuses codes wider than 12 bits before reading any.
  if (minCodeSize < 0 || minCodeSize + 1 > kMaxBits) return 0;
  LzwDecoder decoder(minCodeSize, blocks, width, lines, sink, window, pool);
  return decoder.Run();
}

}  // namespace nv
