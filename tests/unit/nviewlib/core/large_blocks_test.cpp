// The large blocks kept from one picture for the next: reused for the same,
// a little larger or a somewhat smaller size, never two pictures' worth
// held, nothing kept while keeping is off, and a read buffer handed on to
// the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FileReader.h"
#include "codecs/LargeBlocks.h"
#include "nviewlib_test_folder.h"

namespace {

namespace blocks = nv::large_blocks;
constexpr std::size_t kMB = std::size_t{1} << 20;

// Keeping on for one test, and every kept block freed after it.
struct Keeping {
  Keeping() { blocks::KeepBlocks(true); }
  ~Keeping() { blocks::KeepBlocks(false); }
  Keeping(const Keeping&) = delete;
  Keeping& operator=(const Keeping&) = delete;
};

TEST(LargeBlocks, AGivenBackBlockServesTheNextRequestThatFitsIt) {
  Keeping keeping;
  std::size_t room = 0;
  void* first = blocks::Take(12 * kMB, &room);
  ASSERT_NE(first, nullptr);
  // A quarter more than asked for: the next file of a batch, a little larger, still fits.
  EXPECT_GE(room, 12 * kMB + 12 * kMB / 4);
  std::memset(first, 0xAB, room);  // the whole capacity is usable
  blocks::GiveBack(first);
  EXPECT_EQ(blocks::KeptBytes(), room);

  for (const std::size_t size : {12 * kMB, 15 * kMB, 7 * kMB, room / 3}) {
    // The next picture of the same size; a little larger, within the room;
    // smaller, down to a third.
    std::size_t capacity = 0;
    void* block = blocks::Take(size, &capacity);
    EXPECT_EQ(block, first) << size;
    EXPECT_EQ(capacity, room);
    EXPECT_EQ(blocks::KeptBytes(), 0u) << "a block in use is not also kept";
    blocks::GiveBack(block);
  }

  // Much smaller: a new block, the kept one left for a larger block.
  std::size_t smallCapacity = 0;
  void* small = blocks::Take(room / 3 - 1, &smallCapacity);
  EXPECT_NE(small, first);
  EXPECT_EQ(blocks::KeptBytes(), room);
  blocks::GiveBack(small);
  EXPECT_EQ(blocks::KeptBytes(), room + smallCapacity);

  // Larger than any: a new block in the place of the largest smaller one,
  // which is freed; the small one stays.
  std::size_t capacity = 0;
  void* large = blocks::Take(room + 1, &capacity);
  EXPECT_GE(capacity, room + 1);
  EXPECT_EQ(blocks::KeptBytes(), smallCapacity);
  blocks::GiveBack(large);
  EXPECT_EQ(blocks::KeptBytes(), smallCapacity + capacity);
}

TEST(LargeBlocks, TheSmallestKeptBlockThatFitsIsTaken) {
  Keeping keeping;
  std::size_t large = 0, small = 0;
  void* a = blocks::Take(8 * kMB, &large);
  void* b = blocks::Take(5 * kMB, &small);
  blocks::GiveBack(a);
  blocks::GiveBack(b);
  EXPECT_EQ(blocks::Take(5 * kMB), b);
  EXPECT_EQ(blocks::Take(5 * kMB), a) << "the larger one serves when the smaller is in use";
  blocks::GiveBack(a);
  blocks::GiveBack(b);
  EXPECT_EQ(blocks::KeptBytes(), large + small);
}

// A batch whose pictures grow: each picture's read buffer, then its save's
// two chroma and one luma blocks, as the library asks for them. A new block
// replaces the largest kept one smaller than it, so two pictures' worth is
// never held, and once the sizes stop growing nothing new is taken.
TEST(LargeBlocks, AGrowingBatchHoldsOnePicturesBlocks) {
  Keeping keeping;
  std::size_t fresh = 0;
  for (int picture = 0; picture < 8; ++picture) {
    // Growing by half (past the room a new block has) up to picture 4, then the same size.
    std::size_t luma = 2 * kMB;
    for (int i = 0; i < std::min(picture, 4); ++i) luma = luma * 3 / 2;
    const std::size_t sizes[] = {luma * 3 / 2, luma / 4, luma / 4, luma};
    const auto take = [&](std::size_t size) {
      const std::size_t keptBefore = blocks::KeptBytes();
      std::size_t capacity = 0;
      void* block = blocks::Take(size, &capacity);
      if (blocks::KeptBytes() + capacity != keptBefore) ++fresh;
      return block;
    };
    blocks::GiveBack(take(sizes[0]));
    void* chroma1 = take(sizes[1]);
    void* chroma2 = take(sizes[2]);
    void* lumaBlock = take(sizes[3]);
    blocks::GiveBack(chroma1);
    blocks::GiveBack(chroma2);
    blocks::GiveBack(lumaBlock);
    // The read buffer and the luma share one block; with the room, at most
    // a quarter more than this picture's blocks (and a granule each).
    const std::size_t need = sizes[0] + sizes[1] + sizes[2];
    EXPECT_LE(blocks::KeptBytes(), need + need / 4 + std::size_t{3} * 64 * 1024) << "picture " << picture;
  }
  // Picture 0 takes three new blocks; each growing picture three more; the
  // last three none.
  EXPECT_EQ(fresh, 3u * 5u);
}

// After a 1920x1080 picture, a GIF's file of 1.5 MB: too small for the read
// buffer's block, too large for the chroma ones. Its new block replaces one
// chroma block only, and the next save finds the other.
TEST(LargeBlocks, ANewBlockReplacesOnlyOneSmallerKeptBlock) {
  Keeping keeping;
  std::size_t read = 0, chroma = 0;
  void* readBlock = blocks::Take(6 * kMB, &read);
  blocks::GiveBack(readBlock);
  void* chroma1 = blocks::Take(1 * kMB, &chroma);
  void* chroma2 = blocks::Take(1 * kMB);
  blocks::GiveBack(chroma1);
  blocks::GiveBack(chroma2);
  ASSERT_EQ(blocks::KeptBytes(), read + 2 * chroma);

  void* gif = blocks::Take(3 * kMB / 2);
  EXPECT_EQ(blocks::KeptBytes(), read + chroma);
  blocks::GiveBack(gif);
  void* chroma3 = blocks::Take(1 * kMB);
  EXPECT_TRUE(chroma3 == chroma1 || chroma3 == chroma2);
  blocks::GiveBack(chroma3);
}

TEST(LargeBlocks, KeepsAtMostItsNumberOfBlocksTheLargestFirst) {
  Keeping keeping;
  std::vector<void*> taken;
  std::vector<std::size_t> capacities;
  for (std::size_t i = 0; i < blocks::kMaxKeptBlocks + 2; ++i) {
    std::size_t capacity = 0;
    taken.push_back(blocks::Take((i + 1) * kMB, &capacity));
    capacities.push_back(capacity);
  }
  for (void* block : taken) blocks::GiveBack(block);
  std::size_t expected = 0;
  for (std::size_t i = 2; i < blocks::kMaxKeptBlocks + 2; ++i) expected += capacities[i];
  EXPECT_EQ(blocks::KeptBytes(), expected);
}

TEST(LargeBlocks, NothingIsKeptWhileKeepingIsOffOrWhenSmall) {
  void* large = blocks::Take(4 * kMB);
  blocks::GiveBack(large);
  EXPECT_EQ(blocks::KeptBytes(), 0u) << "keeping is off by default";

  Keeping keeping;
  std::size_t capacity = 0;
  blocks::GiveBack(blocks::Take(blocks::kMinKeptBytes - 1, &capacity));
  EXPECT_EQ(capacity, blocks::kMinKeptBytes - 1) << "no room added to a small block";
  EXPECT_EQ(blocks::KeptBytes(), 0u) << "the heap keeps small blocks itself";
  blocks::GiveBack(blocks::Take(4 * kMB, &capacity));
  EXPECT_EQ(blocks::KeptBytes(), capacity);
  blocks::KeepBlocks(false);
  EXPECT_EQ(blocks::KeptBytes(), 0u) << "turning keeping off frees what is kept";
}

TEST(LargeBlocks, ALargeFilesReadBufferIsHandedOnOnceItsBytesAreDone) {
  Keeping keeping;
  nvtest::ScratchFolder folder;
  const std::vector<char> bytes(6 * kMB, 'x');
  std::ofstream(folder / "large.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  nv::FileReader reader;
  ASSERT_EQ(reader.Read(folder / "large.bin"), nv::Status::Ok);
  const std::uint8_t* buffer = reader.Bytes().data();
  EXPECT_EQ(blocks::KeptBytes(), 0u);
  const std::size_t capacity = reader.Capacity();
  reader.Recycle();
  EXPECT_EQ(blocks::KeptBytes(), capacity) << "the save can take the read buffer's memory";

  void* save = blocks::Take(4 * kMB);
  EXPECT_EQ(save, buffer);
  blocks::GiveBack(save);
  ASSERT_EQ(reader.Read(folder / "large.bin"), nv::Status::Ok);
  EXPECT_EQ(reader.Bytes().data(), buffer) << "the next read takes it again";
  EXPECT_EQ(reader.Bytes().size(), bytes.size());
}

}  // namespace
