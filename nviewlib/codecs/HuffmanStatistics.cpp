#include "HuffmanStatistics.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Cpu.h"
#include "ZigzagMask.h"

#if NV_CPU_X86
#include <tmmintrin.h>

#include "ZigzagShuffle.h"
#endif

extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace nv {

namespace {

// Bits needed for the magnitude of a value: 0 for 0, 1 for 1, 2 for 2..3, ...
int MagnitudeBits(int value) {
  const auto magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  return magnitude == 0 ? 0 : 32 - __builtin_clz(magnitude);
}

void CountDc(const JCOEF* block, int& lastDc, long* dc) {
  const int value = block[0];
  ++dc[MagnitudeBits(value - lastDc)];
  lastDc = value;
}

// The AC symbols of a block: `nonzero` its nonzero coefficients in zigzag
// order (the DC's bit is left out), `sizeOf(k)` the size of the k-th. Each
// run of zeros with the size of the value ending it, a sixteen-zero run for
// every full sixteen, and an end of block unless the last coefficient ends
// the block; the mask walked in two 32-bit halves, as the 32-bit library
// shifts those in one step.
template <typename SizeOf>
inline void CountAcRuns(std::uint64_t nonzero, long* ac, SizeOf sizeOf) {
  nonzero &= ~std::uint64_t{1};
  auto low = static_cast<std::uint32_t>(nonzero);
  auto high = static_cast<std::uint32_t>(nonzero >> 32);
  int previous = 0;
  const auto countRunTo = [&](int k) {
    int run = k - previous - 1;
    for (; run > 15; run -= 16) ++ac[0xF0];
    ++ac[(run << 4) + sizeOf(k)];
    previous = k;
  };
  for (; low != 0; low &= low - 1) countRunTo(__builtin_ctz(low));
  for (; high != 0; high &= high - 1) countRunTo(32 + __builtin_ctz(high));
  if (previous < 63) ++ac[0];  // end of block
}

}  // namespace

void CountBlockSymbolsPlain(const JCOEF* block, int& lastDc, long* dc, long* ac) {
  CountDc(block, lastDc, dc);
  CountAcRuns(ZigzagNonzeroMask(block), ac, [block](int k) { return MagnitudeBits(block[kZigzagToNatural[k]]); });
}

#if NV_CPU_X86
namespace {

// The size in bits of each of sixteen 16-bit magnitudes (0 for 0), as
// bytes: the largest of the sizes of its four nibbles, each looked up by a
// byte shuffle with the nibble's place added.
constexpr std::array<std::uint8_t, 16> NibbleSizes(std::uint8_t place) {
  std::array<std::uint8_t, 16> sizes{};
  for (unsigned nibble = 1; nibble < 16; ++nibble)
    sizes[nibble] = static_cast<std::uint8_t>(place + 32 - __builtin_clz(nibble));
  return sizes;
}

constexpr std::array<std::uint8_t, 16> kNibbleSizes[4] = {NibbleSizes(0), NibbleSizes(4), NibbleSizes(8),
                                                          NibbleSizes(12)};

__attribute__((target("ssse3"))) __m128i LookUp(int place, __m128i nibbles) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kNibbleSizes[place].data())), nibbles);
}

// Two rows of eight coefficients: the sizes of their sixteen magnitudes.
__attribute__((target("ssse3"))) __m128i MagnitudeSizes(__m128i first, __m128i second) {
  const __m128i a = _mm_abs_epi16(first);
  const __m128i b = _mm_abs_epi16(second);
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  const __m128i lowNibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_packus_epi16(_mm_and_si128(a, lowByte), _mm_and_si128(b, lowByte));
  const __m128i high = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
  __m128i sizes = _mm_max_epu8(LookUp(0, _mm_and_si128(low, lowNibble)),
                               LookUp(1, _mm_and_si128(_mm_srli_epi16(low, 4), lowNibble)));
  sizes = _mm_max_epu8(sizes, LookUp(2, _mm_and_si128(high, lowNibble)));
  return _mm_max_epu8(sizes, LookUp(3, _mm_and_si128(_mm_srli_epi16(high, 4), lowNibble)));
}

}  // namespace

// The plain counter's symbols, with every coefficient's size made at once
// and put in zigzag order with the nonzero mask: the loop over the nonzero
// ones only looks its size up.
__attribute__((target("ssse3"))) void CountBlockSymbolsSsse3(const JCOEF* block, int& lastDc, long* dc, long* ac) {
  CountDc(block, lastDc, dc);
  const auto* rows = reinterpret_cast<const __m128i*>(block);
  __m128i natural[4];
  for (std::ptrdiff_t i = 0; i < 4; ++i)
    natural[i] = MagnitudeSizes(_mm_loadu_si128(rows + 2 * i), _mm_loadu_si128(rows + 2 * i + 1));
  alignas(16) std::uint8_t sizes[64];
  std::uint64_t zeros = 0;
  for (std::size_t out = 0; out < 4; ++out) {
    const __m128i zigzag = zigzag::ZigzagSixteen(natural, out);
    _mm_store_si128(reinterpret_cast<__m128i*>(sizes + 16 * out), zigzag);
    const auto zero = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(zigzag, _mm_setzero_si128())));
    zeros |= std::uint64_t{zero} << (16 * out);
  }
  CountAcRuns(~zeros, ac, [&sizes](int k) { return static_cast<int>(sizes[k]); });
}
#else
void CountBlockSymbolsSsse3(const JCOEF* block, int& lastDc, long* dc, long* ac) {
  CountBlockSymbolsPlain(block, lastDc, dc, ac);
}
#endif

void CountBlockSymbols(const JCOEF* block, int& lastDc, long* dc, long* ac) {
  static const bool ssse3 = cpu::Has(cpu::Feature::Ssse3);
  if (ssse3) {
    CountBlockSymbolsSsse3(block, lastDc, dc, ac);
  } else {
    CountBlockSymbolsPlain(block, lastDc, dc, ac);
  }
}

void ContinueDcPrediction(long* dc, int firstDc, int previousDc) {
  // With firstDc 5 and previousDc 4, one count moves from symbol 3 to symbol 1.
  --dc[MagnitudeBits(firstDc)];
  ++dc[MagnitudeBits(firstDc - previousDc)];
}

void AddCounts(SymbolCounts& into, const SymbolCounts& from) {
  for (int t = 0; t < NUM_HUFF_TBLS; ++t) {
    for (int symbol = 0; symbol < 257; ++symbol) {
      into.dc[t][symbol] += from.dc[t][symbol];
      into.ac[t][symbol] += from.ac[t][symbol];
    }
  }
}

void BuildOptimalTables(j_compress_ptr cinfo, SymbolCounts& counts) {
  bool builtDc[NUM_HUFF_TBLS] = {};
  bool builtAc[NUM_HUFF_TBLS] = {};
  const auto build = [cinfo](JHUFF_TBL*& table, long* frequencies, bool& built) {
    // Components may share a table; a second build would read counts already consumed.
    if (built) return;
    if (table == nullptr) table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(cinfo));
    jpeg_gen_optimal_table(cinfo, table, frequencies);
    built = true;
  };
  for (int ci = 0; ci < cinfo->num_components; ++ci) {
    const jpeg_component_info& component = cinfo->comp_info[ci];
    build(cinfo->dc_huff_tbl_ptrs[component.dc_tbl_no], counts.dc[component.dc_tbl_no], builtDc[component.dc_tbl_no]);
    build(cinfo->ac_huff_tbl_ptrs[component.ac_tbl_no], counts.ac[component.ac_tbl_no], builtAc[component.ac_tbl_no]);
  }
}

}  // namespace nv
