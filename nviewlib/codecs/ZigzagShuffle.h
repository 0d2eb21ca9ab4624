#pragma once

// A block's 64 bytes (one for each coefficient: a flag, a size) put from
// natural order into zigzag order by SSSE3's byte shuffle: four vectors of
// sixteen in, four out, each out one gathered from the ins that hold its
// bytes. Only where cpu::Has(cpu::Feature::Ssse3).

#include "Cpu.h"

#if NV_CPU_X86
#include <tmmintrin.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "ZigzagMask.h"

namespace nv::zigzag {

// For each sixteen zigzag places and each sixteen natural ones, the shuffle
// that takes the bytes of the natural ones to their zigzag places (0x80:
// none, elsewhere).
using Shuffles = std::array<std::array<std::array<std::uint8_t, 16>, 4>, 4>;

constexpr Shuffles MakeShuffles() {
  Shuffles shuffles{};
  for (std::size_t out = 0; out < 4; ++out) {
    for (std::size_t in = 0; in < 4; ++in) {
      for (std::size_t t = 0; t < 16; ++t) {
        const auto natural = static_cast<std::size_t>(kZigzagToNatural[out * 16 + t]);
        shuffles[out][in][t] = natural / 16 == in ? static_cast<std::uint8_t>(natural % 16) : std::uint8_t{0x80};
      }
    }
  }
  return shuffles;
}

inline constexpr Shuffles kShuffles = MakeShuffles();

// Zigzag bytes 16 * out to 16 * out + 15 of the block whose natural bytes
// are `natural` (0-15, 16-31, 32-47, 48-63).
__attribute__((target("ssse3"))) inline __m128i ZigzagSixteen(const __m128i natural[4], std::size_t out) {
  __m128i zigzag = _mm_setzero_si128();
  for (std::size_t in = 0; in < 4; ++in) {
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShuffles[out][in].data()));
    zigzag = _mm_or_si128(zigzag, _mm_shuffle_epi8(natural[in], shuffle));
  }
  return zigzag;
}

}  // namespace nv::zigzag

#endif
