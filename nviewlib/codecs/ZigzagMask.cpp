/*
 * Finds the nonzero coefficients of an 8x8 block as a 64-bit mask in zigzag order, by one of two
 * routes that give the same result. With SSSE3 the comparison results are shuffled into zigzag
 * order before their bits are taken. Otherwise SSE2 or a plain loop makes a natural-order mask,
 * which NaturalToZigzag reorders through tables built at compile time. ZigzagNonzeroMask chooses
 * the route from what the processor offers.
 */
#include "ZigzagMask.h"

#include <array>

#include "Cpu.h"

#if NV_CPU_X86
#include <emmintrin.h>

#include "ZigzagShuffle.h"
#endif

namespace nv {

namespace {

static_assert(sizeof(JCOEF) == 2, "the SSE2 mask compares 16-bit coefficients");

// Inverts kZigzagToNatural: its entry 2 is 8, so order[8] becomes 2.
constexpr std::array<int, 64> NaturalToZigzagOrder() {
  std::array<int, 64> order{};
  for (int k = 0; k < 64; ++k) order[static_cast<std::size_t>(kZigzagToNatural[k])] = k;
  return order;
}

// For each byte of a natural-order mask (one row of the block), the zigzag
// bits its set bits stand for: eight lookups reorder a whole mask.
using RowTables = std::array<std::array<std::uint64_t, 256>, 8>;

constexpr RowTables MakeRowTables() {
  constexpr std::array<int, 64> kZigzag = NaturalToZigzagOrder();
  RowTables tables{};
  for (std::size_t row = 0; row < 8; ++row) {
    for (std::size_t bits = 0; bits < 256; ++bits) {
      std::uint64_t mask = 0;
      for (std::size_t column = 0; column < 8; ++column) {
        // For row 1 and bits 0x03, columns 0 and 1 are natural places 8 and 9, zigzag places 2 and
        // 4, so the entry is 0x14.
        if (((bits >> column) & 1u) != 0) mask |= std::uint64_t{1} << kZigzag[row * 8 + column];
      }
      tables[row][bits] = mask;
    }
  }
  return tables;
}

constexpr RowTables kRowTables = MakeRowTables();

}  // namespace

std::uint64_t NaturalNonzeroMaskPlain(const JCOEF* block) {
  std::uint64_t mask = 0;
  for (int n = 0; n < 64; ++n) mask |= static_cast<std::uint64_t>(block[n] != 0) << n;
  return mask;
}

#if NV_CPU_X86
namespace {

// Rows `first` and `first + 1` of eight 16-bit coefficients compared with
// zero and packed to sixteen bytes (0xFF where zero), whose top bits make
// sixteen mask bits.
__attribute__((target("sse2"))) std::uint32_t ZeroBitsOfTwoRows(const JCOEF* block, int first) {
  const auto* rows = reinterpret_cast<const __m128i*>(block);
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(rows + first), zero);
  const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(rows + first + 1), zero);
  // Signed saturation narrows 0xFFFF (-1) to 0xFF and keeps 0, so each coefficient yields exactly
  // one bit: `a` gives bits 0-7, `b` bits 8-15.
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b)));
}

}  // namespace

__attribute__((target("sse2"))) std::uint64_t NaturalNonzeroMaskSse2(const JCOEF* block) {
  const std::uint32_t low = ZeroBitsOfTwoRows(block, 0) | (ZeroBitsOfTwoRows(block, 2) << 16);
  const std::uint32_t high = ZeroBitsOfTwoRows(block, 4) | (ZeroBitsOfTwoRows(block, 6) << 16);
  // The comparisons mark zeros, so inverting all 64 bits leaves the nonzero ones set.
  return ~((std::uint64_t{high} << 32) | low);
}

__attribute__((target("ssse3"))) std::uint64_t ZigzagNonzeroMaskSsse3(const JCOEF* block) {
  const auto* rows = reinterpret_cast<const __m128i*>(block);
  const __m128i zero = _mm_setzero_si128();
  __m128i flags[4];
  for (std::ptrdiff_t i = 0; i < 4; ++i) {
    flags[i] = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_loadu_si128(rows + 2 * i), zero),
                               _mm_cmpeq_epi16(_mm_loadu_si128(rows + 2 * i + 1), zero));
  }
  std::uint64_t zeros = 0;
  for (std::size_t out = 0; out < 4; ++out) {
    const __m128i zigzag = zigzag::ZigzagSixteen(flags, out);
    // Each `out` supplies sixteen zigzag places, so `out` 1 lands in bits 16-31.
    zeros |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(zigzag))) << (16 * out);
  }
  return ~zeros;
}

#else
std::uint64_t NaturalNonzeroMaskSse2(const JCOEF* block) { return NaturalNonzeroMaskPlain(block); }
std::uint64_t ZigzagNonzeroMaskSsse3(const JCOEF* block) { return NaturalToZigzag(NaturalNonzeroMaskPlain(block)); }
#endif

std::uint64_t NaturalToZigzag(std::uint64_t natural) {
  std::uint64_t zigzag = 0;
  // No two natural places share a zigzag place, so the rows' bits never collide and OR joins them.
  for (std::size_t row = 0; row < 8; ++row) zigzag |= kRowTables[row][(natural >> (8 * row)) & 0xFFu];
  return zigzag;
}

std::uint64_t ZigzagNonzeroMask(const JCOEF* block) {
  // Being static, both answers are looked up on the first call only.
  static const bool ssse3 = cpu::Has(cpu::Feature::Ssse3);
  static const bool sse2 = cpu::Has(cpu::Feature::Sse2);
  if (ssse3) return ZigzagNonzeroMaskSsse3(block);
  return NaturalToZigzag(sse2 ? NaturalNonzeroMaskSse2(block) : NaturalNonzeroMaskPlain(block));
}

}  // namespace nv
