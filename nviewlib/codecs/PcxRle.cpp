#include "PcxRle.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Cpu.h"

#if NV_CPU_X86
#include <tmmintrin.h>
#endif

namespace nv::pcx {

namespace {

#if NV_CPU_X86
// For each 8-bit mask, the positions of its set bits, lowest first: the
// shuffle that packs the bytes a mask keeps to the front.
struct PackTable {
  std::array<std::array<std::uint8_t, 8>, 256> order{};
  std::array<std::uint8_t, 256> count{};
};

constexpr PackTable MakePackTable() {
  PackTable table{};
  for (std::size_t mask = 0; mask < 256; ++mask) {
    std::uint8_t n = 0;
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
      if (((mask >> bit) & 1u) != 0) table.order[mask][n++] = bit;
    }
    for (std::uint8_t i = n; i < 8; ++i) table.order[mask][i] = 0x80;  // a zero byte
    table.count[mask] = n;
  }
  return table;
}

constexpr PackTable kPack = MakePackTable();

// Writes the bytes of `x` whose bits are set in `keep`, in order, at `o`;
// up to sixteen bytes are written, the ones past the kept being scratch.
__attribute__((target("ssse3"))) std::uint8_t* Pack(__m128i x, unsigned keep, std::uint8_t* o) {
  const unsigned low = keep & 0xFFu, high = (keep >> 8) & 0xFFu;
  __m128i order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.order[low].data()));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(x, order));
  o += kPack.count[low];
  order = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPack.order[high].data()));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(_mm_srli_si128(x, 8), order));
  return o + kPack.count[high];
}

// The run-length codes among sixteen bytes, the first of which is a code or
// a byte of its own (not a run's value): `flagged`, the bytes with their two
// top bits set, come in stretches, and in each stretch the first byte is a
// code, the second its value, the third a code again, and so on; a byte
// after a stretch is always taken as it is (a value or a byte of its own).
// Adding a stretch's first bit to the mask carries through the whole
// stretch, which finds the stretches that begin at an even position.
unsigned CodesAmong(unsigned flagged) {
  constexpr unsigned kEven = 0x5555u, kOdd = 0xAAAAu;
  const unsigned evenStarts = flagged & ~(flagged << 1) & kEven;
  const unsigned evenStretches = flagged & ~(flagged + evenStarts);
  return (evenStretches & kEven) | (flagged & ~evenStretches & kOdd);
}

// A byte of 0xFF for each set bit of a 16-bit mask.
__attribute__((target("ssse3"))) __m128i BytesOfBits(unsigned mask) {
  const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(mask)),
                                          _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
  const __m128i bit = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  return _mm_cmpeq_epi8(_mm_and_si128(spread, bit), bit);
}

// Photographs are mostly single bytes and runs of one or two, in no order a
// branch could guess. Sixteen bytes at a time, at fixed steps: the codes
// among them are found all at once; a run of one is its value (the code
// left out), a run of two its value twice (the code replaced by the value),
// and the chunk's output is its bytes so changed, packed by one shuffle per
// half. Other runs, rare in photographs, are written where they fall. A
// chunk depends on the one before only through whether that one's last byte
// was a code. Stops with fewer than 17 bytes of input (a chunk and the value
// of a code at its end) or 16 of room left, at a code; returns the bytes of
// a run that did not fit.
__attribute__((target("ssse3"))) std::size_t DecodeChunks(const std::uint8_t*& inAt, const std::uint8_t* end,
                                                          std::uint8_t*& outAt, const std::uint8_t* oEnd,
                                                          std::uint8_t& runValue) {
  const std::uint8_t* in = inAt;
  std::uint8_t* o = outAt;
  // The last byte of the chunk before, when it was a code: its value is
  // this chunk's first byte.
  enum Last : unsigned { kNoCode, kRunOfOne, kRunOfTwo, kWritten };
  unsigned last = kNoCode;
  const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i one = _mm_set1_epi8(static_cast<char>(0xC1));
  const __m128i two = _mm_set1_epi8(static_cast<char>(0xC2));
  while (end - in >= 17 && oEnd - o >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 1));
    const auto flagged = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, top), top)));
    const auto ones = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, one)));
    const auto twos = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, two)));
    // Both ways at once, so that the chunk before's last byte is needed late.
    const unsigned free = CodesAmong(flagged), after = CodesAmong(flagged & ~1u);
    const unsigned codes = last != kNoCode ? after : free;
    const unsigned doubled = codes & twos;
    unsigned special = codes & ~ones & ~twos;
    const unsigned keep = ~(codes & ~twos) & ~(special << 1) & (last == kWritten ? ~1u : ~0u) & 0xFFFFu;
    const __m128i replaced = BytesOfBits(doubled);
    const __m128i bytes = _mm_or_si128(_mm_and_si128(replaced, next), _mm_andnot_si128(replaced, x));
    last = (codes & 0x8000u) == 0  ? kNoCode
           : (ones & 0x8000u) != 0 ? kRunOfOne
           : (twos & 0x8000u) != 0 ? kRunOfTwo
                                   : kWritten;
    if (special == 0) {
      o = Pack(bytes, keep, o);
      in += 16;
      continue;
    }
    unsigned from = 0;  // where in the chunk the bytes not yet written start
    do {
      const auto at = static_cast<unsigned>(__builtin_ctz(special));
      special &= special - 1;
      o = Pack(bytes, keep & ((1u << at) - 1u) & ~((1u << from) - 1u), o);
      const std::size_t length = in[at] & 0x3Fu;
      const std::uint8_t value = in[at + 1];
      from = at + 2;
      const auto room = static_cast<std::size_t>(oEnd - o);
      std::size_t left = 0;
      if (length <= 16 && room >= 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_set1_epi8(static_cast<char>(value)));
        o += length;
      } else {
        const std::size_t n = std::min(room, length);
        std::memset(o, value, n);
        o += n;
        left = length - n;
        runValue = value;
      }
      if (left != 0 || oEnd - o < 16) {
        // Out of room: stop after this run, at the code that follows it.
        inAt = in + from;
        outAt = o;
        return left;
      }
    } while (special != 0);
    if (from < 16) o = Pack(bytes, keep & ~((1u << from) - 1u), o);
    in += 16;
  }
  // Stopping at a code: a run of one or two in the last chunk's last byte
  // is taken back (the one byte a run of two wrote with it), a longer run
  // there was written with its value, which is skipped.
  if (last == kRunOfOne || last == kRunOfTwo) {
    --in;
    if (last == kRunOfTwo) --o;
  } else if (last == kWritten) {
    ++in;
  }
  inAt = in;
  outAt = o;
  return 0;
}
#endif

}  // namespace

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

#if NV_CPU_X86
  if (chunks_ && o != oEnd) runLeft_ = DecodeChunks(in, end, o, oEnd, runValue_);
#endif

  // Byte by byte: both single bytes and runs of one stay in this loop, and
  // only a longer run costs a call. Each pass may read the byte after its
  // code, so the loop stops one byte before the end.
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
