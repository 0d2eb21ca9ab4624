// A strip's bytes live in the slice they are lent until they outgrow it,
// then in memory of their own with what they held; the slice past them is
// never written.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "codecs/StripBytes.h"

namespace {

TEST(StripBytes, StayInTheirSliceUntilTheyOutgrowItAndKeepTheirBytes) {
  std::array<std::uint8_t, 12> block{};
  block.fill(0xEE);
  nv::StripBytes bytes;
  bytes.Lend(block.data(), 8);
  bytes.Resize(8);
  ASSERT_EQ(bytes.Data(), block.data());
  for (std::uint8_t i = 0; i < 8; ++i) bytes.Data()[i] = i;
  bytes.Resize(5);  // shrinks in place
  EXPECT_EQ(bytes.Data(), block.data());
  bytes.Resize(20);
  ASSERT_NE(bytes.Data(), block.data());
  EXPECT_EQ(bytes.Size(), 20u);
  for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(bytes.Data()[i], i);
  for (std::size_t i = 8; i < block.size(); ++i) EXPECT_EQ(block[i], 0xEE) << "the next strip's slice";
}

TEST(StripBytes, WithoutASliceTheyHaveMemoryOfTheirOwn) {
  nv::StripBytes bytes;
  bytes.Lend(nullptr, 0);
  bytes.Resize(0);
  bytes.Resize(100);
  ASSERT_NE(bytes.Data(), nullptr);
  bytes.Data()[99] = 7;
  bytes.Resize(200);
  EXPECT_EQ(bytes.Data()[99], 7);
}

}  // namespace
