// The strip compressors' arenas: blocks one after another, aligned, until
// the arena is full; each arena claimed by one strip at a time. (The strips
// that use them are checked byte for byte by the writer's identity test.)
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "codecs/LargeBlocks.h"
#include "codecs/ScratchArenas.h"

namespace {

TEST(ScratchArenas, BlocksFollowEachOtherAlignedUntilTheArenaIsFull) {
  alignas(16) std::uint8_t bytes[256];
  nv::ScratchArena arena(bytes, sizeof bytes);
  auto* first = static_cast<std::uint8_t*>(arena.Take(10));
  auto* second = static_cast<std::uint8_t*>(arena.Take(100));
  ASSERT_EQ(first, bytes);
  ASSERT_EQ(second, bytes + 16);  // aligned as the heap aligns
  EXPECT_TRUE(arena.Holds(second + 99));
  EXPECT_EQ(arena.Take(256 - 116 - 12 + 1), nullptr);  // one byte more than is left after alignment
  EXPECT_NE(arena.Take(256 - 128), nullptr);           // exactly what is left
  EXPECT_EQ(arena.Take(1), nullptr);
  EXPECT_FALSE(arena.Holds(bytes + sizeof bytes));
  EXPECT_FALSE(arena.Holds(&arena));
  arena.Reset();
  EXPECT_EQ(arena.Take(256), bytes);
}

TEST(ScratchArenas, EachArenaGoesToOneClaimAtATime) {
  nv::LargeBlockPool pool(true);
  nv::ScratchArenas arenas(&pool, 3, 1000);
  nv::ScratchArena* a = arenas.Claim();
  nv::ScratchArena* b = arenas.Claim();
  nv::ScratchArena* c = arenas.Claim();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(arenas.Claim(), nullptr);
  ASSERT_NE(b->Take(1000), nullptr);
  arenas.Release(b);
  nv::ScratchArena* again = arenas.Claim();
  EXPECT_EQ(again, b);
  EXPECT_NE(again->Take(1000), nullptr) << "a claimed arena starts empty";

  // Claimed from many threads at once, no arena is handed out twice.
  nv::ScratchArenas shared(&pool, 8, 64);
  std::vector<nv::ScratchArena*> claimed(8);
  std::vector<std::thread> threads;
  for (nv::ScratchArena*& slot : claimed) threads.emplace_back([&shared, &slot] { slot = shared.Claim(); });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < claimed.size(); ++i) {
    ASSERT_NE(claimed[i], nullptr);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(claimed[i], claimed[j]);
  }
}

}  // namespace
