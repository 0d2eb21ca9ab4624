// The symbols counted for one block are those the JPEG entropy coder will
// write: the DC difference's size, and for the AC coefficients in zigzag
// order each run of zeros with the size of the value ending it, a
// sixteen-zero run for every full sixteen, and an end of block unless the
// last coefficient ends the block. (Whole pictures are checked against
// libjpeg's own counting by the writer's identity test.)
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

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
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<JCOEF, 64> block{};
    block[0] = static_cast<JCOEF>(c.dc);
    for (const auto& [index, value] : c.ac) block[static_cast<std::size_t>(index)] = static_cast<JCOEF>(value);
    std::array<long, 257> dc{};
    std::array<long, 257> ac{};
    int lastDc = c.lastDc;
    nv::CountBlockSymbols(block.data(), lastDc, dc.data(), ac.data());
    EXPECT_EQ(lastDc, c.dc);
    std::array<long, 257> expectedDc{};
    expectedDc[static_cast<std::size_t>(c.dcSymbol)] = 1;
    EXPECT_EQ(dc, expectedDc);
    std::array<long, 257> expectedAc{};
    for (const auto& [symbol, count] : c.acCounts) expectedAc[static_cast<std::size_t>(symbol)] = count;
    EXPECT_EQ(ac, expectedAc);
  }
}

}  // namespace
