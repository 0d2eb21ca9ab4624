#include "PcxRle.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <tmmintrin.h>
#define NV_PCX_CHUNKS 1
#endif

namespace nv::pcx {

namespace {

#ifdef NV_PCX_CHUNKS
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

// Photographs are mostly single bytes and runs of one in no order a branch
// could guess. Sixteen bytes at a time: the codes among them are found all
// at once, and while every code is a run of one (0xC1), the chunk's output
// is its bytes less the codes, packed by one shuffle per half. A longer run
// ends the chunk before it, and is written on its own. Stops with fewer
// than 17 bytes of input (a chunk and the value of a code at its end) or 16
// of room left; returns the bytes of a run that did not fit.
__attribute__((target("ssse3"))) std::size_t DecodeChunks(const std::uint8_t*& inAt, const std::uint8_t* end,
                                                          std::uint8_t*& outAt, const std::uint8_t* oEnd,
                                                          std::uint8_t& runValue) {
  const std::uint8_t* in = inAt;
  std::uint8_t* o = outAt;
  std::size_t left = 0;
  const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
  const __m128i runOfOne = _mm_set1_epi8(static_cast<char>(0xC1));
  while (end - in >= 17 && oEnd - o >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const auto flagged = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, top), top)));
    const unsigned codes = CodesAmong(flagged);
    const unsigned longer = codes & ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, runOfOne)));
    if (longer == 0) {
      // A code in the last byte has its value in the next chunk: it starts it.
      o = Pack(x, ~codes & 0xFFFFu, o);
      in += 16 - (codes >> 15);
      continue;
    }
    const auto at = static_cast<unsigned>(__builtin_ctz(longer));
    o = Pack(x, ~codes & ((1u << at) - 1u), o);
    in += at;
    const std::size_t length = in[0] & 0x3Fu;
    const std::uint8_t value = in[1];
    in += 2;
    const auto room = static_cast<std::size_t>(oEnd - o);
    if (length <= 16 && room >= 16) {
      // Most runs in a photograph are short: one store, the rest scratch.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_set1_epi8(static_cast<char>(value)));
      o += length;
      continue;
    }
    const std::size_t n = std::min(room, length);
    std::memset(o, value, n);
    o += n;
    if (n < length) {
      left = length - n;
      runValue = value;
      break;
    }
  }
  inAt = in;
  outAt = o;
  return left;
}
#endif

}  // namespace

bool LineSource::ChunksAvailable() {
#ifdef NV_PCX_CHUNKS
  static const bool available = [] {
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3");  // int in GCC, bool in clang
    return ssse3;
  }();
  return available;
#else
  return false;
#endif
}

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

#ifdef NV_PCX_CHUNKS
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
