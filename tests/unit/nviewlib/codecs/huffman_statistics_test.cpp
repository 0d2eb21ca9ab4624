// The symbols counted for one block are those the JPEG entropy coder will
// write: the DC difference's size, and for the AC coefficients in zigzag
// order each run of zeros with the size of the value ending it, a
// sixteen-zero run for every full sixteen, and an end of block unless the
// last coefficient ends the block. (Whole pictures are checked against
// libjpeg's own counting by the writer's identity test.)
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "codecs/Cpu.h"
#include "codecs/HuffmanStatistics.h"

namespace {

struct BlockCase {
  const char* name;
  int dc;
  int lastDc;
  std::vector<std::pair<int, int>> ac;  // natural-order index, value
  int dcSymbol;
  std::vector<std::pair<int, long>> acCounts;  // symbol, count
};

using Counter = void (*)(const JCOEF*, int&, long*, long*);

// Every way the library can count, by name: each must count as the coder codes.
std::vector<std::pair<const char*, Counter>> Counters() {
  std::vector<std::pair<const char*, Counter>> counters = {{"as chosen", nv::CountBlockSymbols},
                                                           {"plain", nv::CountBlockSymbolsPlain}};
  if (nv::cpu::Has(nv::cpu::Feature::Ssse3)) counters.emplace_back("SSSE3", nv::CountBlockSymbolsSsse3);
  return counters;
}

TEST(HuffmanStatistics, BlockSymbolsAreTheCodersOwn) {
  const BlockCase cases[] = {
      {"flat block", 5, 0, {}, 3, {{0x00, 1}}},
      {"same DC as before", 7, 7, {}, 0, {{0x00, 1}}},
      {"negative first AC", -4, 0, {{1, -3}}, 3, {{0x02, 1}, {0x00, 1}}},
      // zigzag 63 is natural 63: 62 zeros before it, three runs of sixteen and 14
      {"last coefficient only", 0, 0, {{63, 1}}, 0, {{0xF0, 3}, {0xE1, 1}}},
      // zigzag 1, 2 and 3 are natural 1, 8 and 16
      {"runs in zigzag order", 1, 0, {{16, 255}, {1, 1}}, 1, {{0x01, 1}, {0x18, 1}, {0x00, 1}}},
  };
  for (const auto& [counterName, countBlock] : Counters()) {
    for (const BlockCase& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(counterName);
      std::array<JCOEF, 64> block{};
      block[0] = static_cast<JCOEF>(c.dc);
      for (const auto& [index, value] : c.ac) block[static_cast<std::size_t>(index)] = static_cast<JCOEF>(value);
      std::array<long, 257> dc{};
      std::array<long, 257> ac{};
      int lastDc = c.lastDc;
      countBlock(block.data(), lastDc, dc.data(), ac.data());
      EXPECT_EQ(lastDc, c.dc);
      std::array<long, 257> expectedDc{};
      expectedDc[static_cast<std::size_t>(c.dcSymbol)] = 1;
      EXPECT_EQ(dc, expectedDc);
      std::array<long, 257> expectedAc{};
      for (const auto& [symbol, count] : c.acCounts) expectedAc[static_cast<std::size_t>(symbol)] = count;
      EXPECT_EQ(ac, expectedAc);
    }
  }
}

// The fast counter against the plain one over blocks as the encoder makes
// them (a few values, mostly small, long runs of zeros) and at the extremes
// of a coefficient, block after block, so that the DC prediction runs on.
TEST(HuffmanStatistics, EveryCounterCountsAsThePlainOne) {
  std::mt19937 random(11);
  std::vector<std::array<JCOEF, 64>> blocks;
  for (int i = 0; i < 3000; ++i) {
    std::array<JCOEF, 64> block{};
    const int values = static_cast<int>(random() % 40);
    const int range = i % 3 == 0 ? 32767 : (i % 3 == 1 ? 1023 : 8);
    for (int v = 0; v < values; ++v)
      block[random() % 64] = static_cast<JCOEF>(static_cast<int>(random() % (2 * range + 1)) - range);
    if (i % 97 == 0) block[random() % 64] = -32768;
    blocks.push_back(block);
  }
  for (const auto& [counterName, countBlock] : Counters()) {
    SCOPED_TRACE(counterName);
    std::array<long, 257> dc{}, ac{}, plainDc{}, plainAc{};
    int lastDc = 0, plainLastDc = 0;
    for (const auto& block : blocks) {
      countBlock(block.data(), lastDc, dc.data(), ac.data());
      nv::CountBlockSymbolsPlain(block.data(), plainLastDc, plainDc.data(), plainAc.data());
    }
    EXPECT_EQ(dc, plainDc);
    EXPECT_EQ(ac, plainAc);
    EXPECT_EQ(lastDc, plainLastDc);
  }
}

}  // namespace
