// The zigzag mask of a block, by every way the library can make it, against
// the definition: bit k set exactly when the k-th coefficient in zigzag order
// is not zero. Blocks as the encoder sees them: mostly zeros with a few
// values, every single position alone, and the extremes of a coefficient.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "codecs/Cpu.h"
#include "codecs/ZigzagMask.h"

namespace {

using Block = std::array<JCOEF, 64>;

std::uint64_t ByDefinition(const Block& block) {
  std::uint64_t mask = 0;
  for (int k = 0; k < 64; ++k) {
    if (block[static_cast<std::size_t>(nv::kZigzagToNatural[k])] != 0) mask |= std::uint64_t{1} << k;
  }
  return mask;
}

std::vector<Block> Blocks() {
  std::vector<Block> blocks;
  blocks.push_back(Block{});
  Block full;
  full.fill(-32768);
  blocks.push_back(full);
  for (std::size_t n = 0; n < 64; ++n) {
    for (const JCOEF value : {JCOEF{1}, JCOEF{-1}, JCOEF{32767}, JCOEF{-32768}, JCOEF{256}}) {
      Block single{};
      single[n] = value;
      blocks.push_back(single);
    }
  }
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    Block sparse{};
    const int count = static_cast<int>(random() % 24);
    for (int c = 0; c < count; ++c) {
      sparse[random() % 64] = static_cast<JCOEF>(static_cast<int>(random() % 2001) - 1000);
    }
    blocks.push_back(sparse);
  }
  return blocks;
}

TEST(ZigzagMask, EveryWayGivesTheNonzeroCoefficientsInZigzagOrder) {
  for (const Block& block : Blocks()) {
    const std::uint64_t expected = ByDefinition(block);
    ASSERT_EQ(nv::ZigzagNonzeroMask(block.data()), expected);
    ASSERT_EQ(nv::NaturalToZigzag(nv::NaturalNonzeroMaskPlain(block.data())), expected);
    if (nv::cpu::Has(nv::cpu::Feature::Sse2)) {
      ASSERT_EQ(nv::NaturalNonzeroMaskSse2(block.data()), nv::NaturalNonzeroMaskPlain(block.data()));
    }
    if (nv::cpu::Has(nv::cpu::Feature::Ssse3)) {
      ASSERT_EQ(nv::ZigzagNonzeroMaskSsse3(block.data()), expected);
    }
  }
}

}  // namespace
