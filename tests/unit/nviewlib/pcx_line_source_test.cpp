// The PCX line stream on its own: what each Fill call yields where runs meet
// the ends of fills (a line or a plane) and where the data stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codecs/PcxRle.h"

namespace nv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct FillCase {
  const char* name;
  Bytes data;
  bool rle;
  std::vector<std::size_t> counts;  // one Fill call each
  std::vector<Bytes> expected;      // what each call yields
};

void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class PcxLineSource : public testing::TestWithParam<FillCase> {};

TEST_P(PcxLineSource, YieldsTheBytesOfEachFill) {
  const FillCase& c = GetParam();
  ASSERT_EQ(c.counts.size(), c.expected.size());
  pcx::LineSource source(c.data, c.rle);
  for (std::size_t i = 0; i < c.counts.size(); ++i) {
    SCOPED_TRACE(i);
    // A marker after the bytes asked for shows a write past them.
    Bytes out(c.counts[i] + 1, 0xEE);
    const std::size_t got = source.Fill(out.data(), c.counts[i]);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got)), c.expected[i]);
    EXPECT_EQ(out.back(), 0xEE);
  }
}

const FillCase kFillCases[] = {
    {"SingleBytesAndRunsOfOne", {1, 0xC1, 0xC7, 2, 0xC1, 0xFF}, true, {4}, {{1, 0xC7, 2, 0xFF}}},
    {"RunEndingExactlyAtTheFillsEnd", {0xC3, 9, 4}, true, {3, 1}, {{9, 9, 9}, {4}}},
    {"RunCarriedIntoTheNextFill", {7, 0xC4, 9, 5}, true, {3, 3}, {{7, 9, 9}, {9, 9, 5}}},
    {"RunLongerThanTwoFills", {0xC7, 3, 6}, true, {2, 2, 4}, {{3, 3}, {3, 3}, {3, 3, 3, 6}}},
    {"RunOfOneAsTheFillsLastByte", {5, 0xC1, 0xD0, 6}, true, {2, 1}, {{5, 0xD0}, {6}}},
    {"ZeroRunsYieldNothing", {0xC0, 1, 0xC0, 2, 3, 0xC0, 4}, true, {2}, {{3}}},
    {"LongestRun", {0xFF, 8}, true, {64}, {Bytes(63, 8)}},
    {"DataEndingInsideACarriedRun", {0xC5, 2}, true, {2, 2, 2, 2}, {{2, 2}, {2, 2}, {2}, {}}},
    {"DataEndingWithASingleByte", {0xC2, 1, 9}, true, {4, 1}, {{1, 1, 9}, {}}},
    {"DataEndingAfterARunsCount", {4, 0xC3}, true, {4, 1}, {{4}, {}}},
    {"DataEndingAfterARunsCountAtTheFillsEnd", {4, 0xC3}, true, {1, 1}, {{4}, {}}},
    {"NoData", {}, true, {3}, {{}}},
    {"EmptyFill", {0xC2, 7}, true, {0, 2}, {{}, {7, 7}}},
    {"StoredAsTheyAre", {0xC3, 1, 2, 0xFF}, false, {3, 3}, {{0xC3, 1, 2}, {0xFF}}},
};

INSTANTIATE_TEST_SUITE_P(Pcx, PcxLineSource, testing::ValuesIn(kFillCases),
                         [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace nv::test
