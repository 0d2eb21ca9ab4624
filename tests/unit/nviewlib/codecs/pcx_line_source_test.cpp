// The PCX line stream on its own: what each Fill call yields where runs meet
// the ends of fills (a line or a plane) and where the data stop, decoded
// sixteen bytes at a time and byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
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

using Way = pcx::LineSource::Way;

class PcxLineSource : public testing::TestWithParam<std::tuple<FillCase, Way>> {
 protected:
  void SetUp() override {
    if (std::get<1>(GetParam()) == Way::Fastest && !cpu::Has(cpu::Feature::Ssse3)) {
      GTEST_SKIP() << "this processor decodes byte by byte only";
    }
  }
};

TEST_P(PcxLineSource, YieldsTheBytesOfEachFill) {
  const FillCase& c = std::get<0>(GetParam());
  ASSERT_EQ(c.counts.size(), c.expected.size());
  pcx::LineSource source(c.data, c.rle, std::get<1>(GetParam()));
  for (std::size_t i = 0; i < c.counts.size(); ++i) {
    SCOPED_TRACE(i);
    // A marker after the bytes asked for shows a write past them.
    Bytes out(c.counts[i] + 1, 0xEE);
    const std::size_t got = source.Fill(out.data(), c.counts[i]);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got)), c.expected[i]);
    EXPECT_EQ(out.back(), 0xEE);
  }
}

Bytes Repeat(std::size_t n, std::uint8_t byte) { return Bytes(n, byte); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Sixteen bytes of their own, as a chunk of photo data holds.
const Bytes kPlain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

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
    // Chunks of sixteen bytes: where codes fall in them and where they end.
    {"RunsOfOneWhoseValuesAreCodes",
     Join({Repeat(16, 0xC1), Repeat(4, 0xC1), {0xC1, 0xFE, 5}}),
     true,
     {14},
     {Join({Repeat(10, 0xC1), {0xFE, 5}})}},
    {"RunOfOneInAChunksLastByte",
     Join({Bytes(kPlain.begin(), kPlain.end() - 1), {0xC1, 0xD3}, kPlain}),
     true,
     {32},
     {Join({Bytes(kPlain.begin(), kPlain.end() - 1), {0xD3}, kPlain})}},
    {"LongerRunInAChunksLastByte",
     Join({Bytes(kPlain.begin(), kPlain.end() - 1), {0xC5, 0x77}, kPlain}),
     true,
     {36},
     {Join({Bytes(kPlain.begin(), kPlain.end() - 1), Repeat(5, 0x77), kPlain})}},
    {"RunOfTwoInAChunksLastByte",
     Join({Bytes(kPlain.begin(), kPlain.end() - 1), {0xC2, 0xD4}, kPlain}),
     true,
     {33},
     {Join({Bytes(kPlain.begin(), kPlain.end() - 1), {0xD4, 0xD4}, kPlain})}},
    {"RunOfTwoInAChunksLastByteAtTheDatasEnd",
     Join({kPlain, Bytes(kPlain.begin(), kPlain.end() - 1), {0xC2, 0xD4}}),
     true,
     {40},
     {Join({kPlain, Bytes(kPlain.begin(), kPlain.end() - 1), {0xD4, 0xD4}})}},
    {"RunOfTwoSplitByTheFillsEnd",
     Join({kPlain, {0xC2, 0x42}, kPlain, kPlain}),
     true,
     {17, 40},
     {Join({kPlain, {0x42}}), Join({{0x42}, kPlain, kPlain})}},
    {"LongerRunsAndZeroRunsAmongRunsOfOne",
     Join({{0xC1, 3, 0xC3, 4, 0xC1, 5, 0xC0, 6, 7, 0xC2, 0xC1, 8}, kPlain, kPlain}),
     true,
     {41},
     {Join({{3, 4, 4, 4, 5, 7, 0xC1, 0xC1, 8}, kPlain, kPlain})}},
    {"RunCrossingTheFillsEndInAChunk",
     Join({kPlain, {0xFF, 9}, kPlain, kPlain}),
     true,
     {20, 60, 40},
     {Join({kPlain, Repeat(4, 9)}), Join({Repeat(59, 9), {1}}),
      Join({Bytes(kPlain.begin() + 1, kPlain.end()), kPlain})}},
    {"FillsOfSixteenAndSeventeen",
     Join({kPlain, kPlain, kPlain, kPlain}),
     true,
     {16, 17, 15, 16},
     {kPlain, Join({kPlain, {1}}), Bytes(kPlain.begin() + 1, kPlain.end()), kPlain}},
    {"DataEndingInTheChunkAfterARun",
     Join({{0xC9, 4}, kPlain, {0xC1}}),
     true,
     {40, 4},
     {Join({Repeat(9, 4), kPlain}), {}}},
    {"DataEndingAfterTheSeventeenthByte", Join({kPlain, {0xC1, 0xC1}, {0xC1}}), true, {40}, {Join({kPlain, {0xC1}})}},
};

INSTANTIATE_TEST_SUITE_P(Pcx, PcxLineSource,
                         testing::Combine(testing::ValuesIn(kFillCases),
                                          testing::Values(Way::Fastest, Way::ByteByByte)),
                         [](const auto& tested) {
                           return std::string(std::get<0>(tested.param).name) +
                                  (std::get<1>(tested.param) == Way::Fastest ? "_Fastest" : "_ByteByByte");
                         });

// The whole stream, decoded the plainest way: every byte of it in order.
Bytes DecodeWhole(const Bytes& data) {
  Bytes out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] < 0xC0) {
      out.push_back(data[i]);
    } else if (i + 1 < data.size()) {
      out.insert(out.end(), data[i] & 0x3Fu, data[i + 1]);
      ++i;
    }
  }
  return out;
}

// Random streams of photo-like and drawing-like data, each read through
// fills of random sizes (a line's planes, as a decoder asks), both ways: each
// fill is the next stretch of the whole stream, and nothing is written past it.
TEST(PcxLineSourceStreams, EveryWayYieldsTheWholeStreamFillByFill) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    Bytes data;
    const int longRunsIn = round % 4 == 0 ? 3 : 40;  // one code in so many is a longer run
    const std::size_t codes = std::uniform_int_distribution<std::size_t>(0, 600)(random);
    for (std::size_t i = 0; i < codes; ++i) {
      const unsigned pick = random() % 100;
      if (random() % static_cast<unsigned>(longRunsIn) == 0) {
        data.push_back(static_cast<std::uint8_t>(0xC0 | (random() % 64)));
        data.push_back(static_cast<std::uint8_t>(random()));
      } else if (pick < 35) {
        // Runs of one and two, the most common in photographs.
        data.push_back(pick < 25 ? 0xC1 : 0xC2);
        data.push_back(static_cast<std::uint8_t>(random()));
      } else {
        data.push_back(static_cast<std::uint8_t>(random() % 0xC0));
      }
    }
    // Now and then cut inside the last code.
    if (round % 3 == 0 && !data.empty()) data.pop_back();
    const Bytes whole = DecodeWhole(data);

    for (const Way way : {Way::Fastest, Way::ByteByByte}) {
      if (way == Way::Fastest && !cpu::Has(cpu::Feature::Ssse3)) continue;
      pcx::LineSource source(data, true, way);
      std::size_t at = 0;
      for (int fill = 0; fill < 200 && at <= whole.size(); ++fill) {
        const std::size_t count = std::uniform_int_distribution<std::size_t>(0, 70)(random);
        Bytes out(count + 1, 0xEE);
        const std::size_t got = source.Fill(out.data(), count);
        const std::size_t expected = std::min(count, whole.size() - at);
        ASSERT_EQ(got, expected) << "fill " << fill;
        ASSERT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(got),
                               whole.begin() + static_cast<std::ptrdiff_t>(at)))
            << "fill " << fill;
        ASSERT_EQ(out.back(), 0xEE) << "a write past the fill";
        at += got;
        if (got < count) break;
      }
    }
  }
}

}  // namespace
}  // namespace nv::test
