// The large blocks kept from one picture for the next: reused for the same,
// a little larger or a somewhat smaller size, never two pictures' worth
// held, nothing kept while keeping is off, a read buffer handed on to the
// save, libjpeg's blocks from the pool lent to it, and several threads at
// once (the ThreadSanitizer build runs this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "FileReader.h"
#include "MemoryCanvas.h"
#include "codecs/JpegWriter.h"
#include "codecs/LargeBlocks.h"
#include "nviewlib_test_folder.h"

namespace {

namespace limits = nv::large_blocks;
constexpr std::size_t kMB = std::size_t{1} << 20;

// A pool that keeps, as the DLL's does; its blocks are freed with it.
class LargeBlocks : public testing::Test {
 protected:
  nv::LargeBlockPool blocks{/*keeping=*/true};
};

TEST_F(LargeBlocks, AGivenBackBlockServesTheNextRequestThatFitsIt) {
  std::size_t room = 0;
  void* first = blocks.Take(12 * kMB, &room);
  ASSERT_NE(first, nullptr);
  // A quarter more than asked for: the next file of a batch, a little larger, still fits.
  EXPECT_GE(room, 12 * kMB + 12 * kMB / 4);
  std::memset(first, 0xAB, room);  // the whole capacity is usable
  blocks.GiveBack(first);
  EXPECT_EQ(blocks.KeptBytes(), room);

  for (const std::size_t size : {12 * kMB, 15 * kMB, 7 * kMB, room / 3}) {
    // The next picture of the same size; a little larger, within the room;
    // smaller, down to a third.
    std::size_t capacity = 0;
    void* block = blocks.Take(size, &capacity);
    EXPECT_EQ(block, first) << size;
    EXPECT_EQ(capacity, room);
    EXPECT_EQ(blocks.KeptBytes(), 0u) << "a block in use is not also kept";
    blocks.GiveBack(block);
  }

  // Much smaller: a new block, the kept one left for a larger block.
  std::size_t smallCapacity = 0;
  void* small = blocks.Take(room / 3 - 1, &smallCapacity);
  EXPECT_NE(small, first);
  EXPECT_EQ(blocks.KeptBytes(), room);
  blocks.GiveBack(small);
  EXPECT_EQ(blocks.KeptBytes(), room + smallCapacity);

  // Larger than any: a new block in the place of the largest smaller one,
  // which is freed; the small one stays.
  std::size_t capacity = 0;
  void* large = blocks.Take(room + 1, &capacity);
  EXPECT_GE(capacity, room + 1);
  EXPECT_EQ(blocks.KeptBytes(), smallCapacity);
  blocks.GiveBack(large);
  EXPECT_EQ(blocks.KeptBytes(), smallCapacity + capacity);
}

TEST_F(LargeBlocks, TheSmallestKeptBlockThatFitsIsTaken) {
  std::size_t large = 0, small = 0;
  void* a = blocks.Take(8 * kMB, &large);
  void* b = blocks.Take(5 * kMB, &small);
  blocks.GiveBack(a);
  blocks.GiveBack(b);
  EXPECT_EQ(blocks.Take(5 * kMB), b);
  EXPECT_EQ(blocks.Take(5 * kMB), a) << "the larger one serves when the smaller is in use";
  blocks.GiveBack(a);
  blocks.GiveBack(b);
  EXPECT_EQ(blocks.KeptBytes(), large + small);
}

// A batch whose pictures grow: each picture's read buffer, then its save's
// two chroma and one luma blocks, as the library asks for them. A new block
// replaces the largest kept one smaller than it, so two pictures' worth is
// never held, and once the sizes stop growing nothing new is taken.
TEST_F(LargeBlocks, AGrowingBatchHoldsOnePicturesBlocks) {
  std::size_t fresh = 0;
  for (int picture = 0; picture < 8; ++picture) {
    // Growing by half (past the room a new block has) up to picture 4, then the same size.
    std::size_t luma = 2 * kMB;
    for (int i = 0; i < std::min(picture, 4); ++i) luma = luma * 3 / 2;
    const std::size_t sizes[] = {luma * 3 / 2, luma / 4, luma / 4, luma};
    const auto take = [&](std::size_t size) {
      const std::size_t keptBefore = blocks.KeptBytes();
      std::size_t capacity = 0;
      void* block = blocks.Take(size, &capacity);
      if (blocks.KeptBytes() + capacity != keptBefore) ++fresh;
      return block;
    };
    blocks.GiveBack(take(sizes[0]));
    void* chroma1 = take(sizes[1]);
    void* chroma2 = take(sizes[2]);
    void* lumaBlock = take(sizes[3]);
    blocks.GiveBack(chroma1);
    blocks.GiveBack(chroma2);
    blocks.GiveBack(lumaBlock);
    // The read buffer and the luma share one block; with the room, at most
    // a quarter more than this picture's blocks (and a granule each).
    const std::size_t need = sizes[0] + sizes[1] + sizes[2];
    EXPECT_LE(blocks.KeptBytes(), need + need / 4 + std::size_t{3} * 64 * 1024) << "picture " << picture;
  }
  // Picture 0 takes three new blocks; each growing picture three more; the
  // last three none.
  EXPECT_EQ(fresh, 3u * 5u);
}

// After a 1920x1080 picture, a GIF's file of 1.5 MB: too small for the read
// buffer's block, too large for the chroma ones. Its new block replaces one
// chroma block only, and the next save finds the other.
TEST_F(LargeBlocks, ANewBlockReplacesOnlyOneSmallerKeptBlock) {
  std::size_t read = 0, chroma = 0;
  void* readBlock = blocks.Take(6 * kMB, &read);
  blocks.GiveBack(readBlock);
  void* chroma1 = blocks.Take(1 * kMB, &chroma);
  void* chroma2 = blocks.Take(1 * kMB);
  blocks.GiveBack(chroma1);
  blocks.GiveBack(chroma2);
  ASSERT_EQ(blocks.KeptBytes(), read + 2 * chroma);

  void* gif = blocks.Take(3 * kMB / 2);
  EXPECT_EQ(blocks.KeptBytes(), read + chroma);
  blocks.GiveBack(gif);
  void* chroma3 = blocks.Take(1 * kMB);
  EXPECT_TRUE(chroma3 == chroma1 || chroma3 == chroma2);
  blocks.GiveBack(chroma3);
}

TEST_F(LargeBlocks, KeepsAtMostItsNumberOfBlocksTheLargestFirst) {
  std::vector<void*> taken;
  std::vector<std::size_t> capacities;
  for (std::size_t i = 0; i < limits::kMaxKeptBlocks + 2; ++i) {
    std::size_t capacity = 0;
    taken.push_back(blocks.Take((i + 1) * kMB, &capacity));
    capacities.push_back(capacity);
  }
  for (void* block : taken) blocks.GiveBack(block);
  std::size_t expected = 0;
  for (std::size_t i = 2; i < limits::kMaxKeptBlocks + 2; ++i) expected += capacities[i];
  EXPECT_EQ(blocks.KeptBytes(), expected);
}

TEST_F(LargeBlocks, NothingIsKeptWhileKeepingIsOffOrWhenSmall) {
  nv::LargeBlockPool off;
  void* large = off.Take(4 * kMB);
  off.GiveBack(large);
  EXPECT_EQ(off.KeptBytes(), 0u) << "keeping is off by default";

  std::size_t capacity = 0;
  blocks.GiveBack(blocks.Take(limits::kMinKeptBytes - 1, &capacity));
  EXPECT_EQ(capacity, limits::kMinKeptBytes - 1) << "no room added to a small block";
  EXPECT_EQ(blocks.KeptBytes(), 0u) << "the heap keeps small blocks itself";
  blocks.GiveBack(blocks.Take(4 * kMB, &capacity));
  EXPECT_EQ(blocks.KeptBytes(), capacity);
  blocks.KeepBlocks(false);
  EXPECT_EQ(blocks.KeptBytes(), 0u) << "turning keeping off frees what is kept";
}

TEST_F(LargeBlocks, ALargeFilesReadBufferIsHandedOnOnceItsBytesAreDone) {
  nvtest::ScratchFolder folder;
  const std::vector<char> bytes(6 * kMB, 'x');
  std::ofstream(folder / "large.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  nv::FileReader reader(&blocks);
  ASSERT_EQ(reader.Read(folder / "large.bin"), nv::Status::Ok);
  const std::uint8_t* buffer = reader.Bytes().data();
  EXPECT_EQ(blocks.KeptBytes(), 0u);
  const std::size_t capacity = reader.Capacity();
  reader.Recycle();
  EXPECT_EQ(blocks.KeptBytes(), capacity) << "the save can take the read buffer's memory";

  void* save = blocks.Take(4 * kMB);
  EXPECT_EQ(save, buffer);
  blocks.GiveBack(save);
  ASSERT_EQ(reader.Read(folder / "large.bin"), nv::Status::Ok);
  EXPECT_EQ(reader.Bytes().data(), buffer) << "the next read takes it again";
  EXPECT_EQ(reader.Bytes().size(), bytes.size());
}

TEST_F(LargeBlocks, ABlockGoesBackToAPoolOrTheHeapAlike) {
  // A user lent no pool takes from the heap; the block may still be kept.
  std::size_t capacity = 0;
  void* fromHeap = nv::TakeLargeBlock(nullptr, 3 * kMB, &capacity);
  ASSERT_NE(fromHeap, nullptr);
  EXPECT_GE(capacity, 3 * kMB);
  blocks.GiveBack(fromHeap);
  EXPECT_EQ(blocks.KeptBytes(), capacity);
  // And a pool's block may go to the heap.
  void* fromPool = nv::TakeLargeBlock(&blocks, 3 * kMB);
  EXPECT_EQ(fromPool, fromHeap);
  EXPECT_EQ(blocks.KeptBytes(), 0u);
  nv::GiveBackLargeBlock(nullptr, fromPool);
  EXPECT_EQ(blocks.KeptBytes(), 0u);
}

TEST_F(LargeBlocks, ReleasingTheKeptBlocksFreesThemAndKeepsOn) {
  std::size_t capacity = 0;
  void* small = blocks.Take(2 * kMB);
  void* large = blocks.Take(8 * kMB, &capacity);
  blocks.GiveBack(small);
  blocks.GiveBack(large);
  ASSERT_GT(blocks.KeptBytes(), capacity);
  blocks.ReleaseKept();
  EXPECT_EQ(blocks.KeptBytes(), 0u);
  blocks.GiveBack(blocks.Take(8 * kMB, &capacity));
  EXPECT_EQ(blocks.KeptBytes(), capacity) << "keeping is still on";
}

// libjpeg's memory calls are ours in this program too (LibjpegMemory.cpp):
// the writer's whole-picture coefficients come from the pool it is lent and
// go back to it; with none lent, the pool is not touched.
TEST_F(LargeBlocks, TheJpegWritersCoefficientsComeFromTheLentPool) {
  nv::MemoryCanvas canvas;
  ASSERT_EQ(canvas.Allocate(1024, 1024), nv::Status::Ok);
  const nv::ByteSink discard = [](const std::uint8_t*, std::size_t) { return true; };
  ASSERT_EQ(nv::EncodeJpeg(canvas, 90, nullptr, discard), nv::Status::Ok);
  EXPECT_EQ(blocks.KeptBytes(), 0u);
  ASSERT_EQ(nv::EncodeJpeg(canvas, 90, nullptr, discard, nullptr, &blocks), nv::Status::Ok);
  // 1024x1024 luma blocks of 128 bytes: 2 MB.
  const std::size_t kept = blocks.KeptBytes();
  EXPECT_GE(kept, 2 * kMB);
  ASSERT_EQ(nv::EncodeJpeg(canvas, 90, nullptr, discard, nullptr, &blocks), nv::Status::Ok);
  EXPECT_EQ(blocks.KeptBytes(), kept) << "the next picture of the size encodes into the same blocks";
}

// Threads taking and giving back at once, as the strips of a picture may:
// no block is ever handed to two users, and the pool stays within its count.
TEST_F(LargeBlocks, SeveralThreadsTakeAndGiveBackAtOnce) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 200;
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &faults] {
      for (int round = 0; round < kRounds; ++round) {
        const std::size_t size = (1 + static_cast<std::size_t>((t + round) % 3)) * kMB;
        auto* block = static_cast<std::uint8_t*>(blocks.Take(size));
        if (block == nullptr) {
          ++faults[static_cast<std::size_t>(t)];
          continue;
        }
        // Marks at both ends, checked after the others had their turn.
        const auto mark = static_cast<std::uint8_t>(t + 1);
        block[0] = mark;
        block[size - 1] = mark;
        std::this_thread::yield();
        if (block[0] != mark || block[size - 1] != mark) ++faults[static_cast<std::size_t>(t)];
        blocks.GiveBack(block);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[static_cast<std::size_t>(t)], 0) << "thread " << t;
  EXPECT_LE(blocks.KeptBytes(), limits::kMaxKeptBlocks * (3 * kMB + 3 * kMB / 4 + std::size_t{64} * 1024));
}

}  // namespace
