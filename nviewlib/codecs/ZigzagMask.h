#pragma once

// Which coefficients of a quantised 8x8 block are not zero, as one 64-bit
// mask in zigzag order: the order in which the Huffman coder walks a block,
// so that runs of zeros are the gaps between set bits.

#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// Position in natural (row by row) order of the k-th coefficient in zigzag order.
inline constexpr int kZigzagToNatural[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Bit k is set when the k-th coefficient in zigzag order is not 0. Uses SSSE3
// or SSE2 where the processor has them (cpu::Has).
std::uint64_t ZigzagNonzeroMask(const JCOEF* block);

// The same question in natural order (bit n: coefficient n), by a plain loop
// and by SSE2, and the reordering of such a mask into zigzag order. Exposed
// for the tests; the SSE2 one only where cpu::Has(cpu::Feature::Sse2).
std::uint64_t NaturalNonzeroMaskPlain(const JCOEF* block);
std::uint64_t NaturalNonzeroMaskSse2(const JCOEF* block);
std::uint64_t NaturalToZigzag(std::uint64_t natural);
// The zigzag mask made whole by SSSE3's byte shuffles. Exposed for the
// tests; only where cpu::Has(cpu::Feature::Ssse3).
std::uint64_t ZigzagNonzeroMaskSsse3(const JCOEF* block);

}  // namespace nv
