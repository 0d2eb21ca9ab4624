// The large blocks kept from one picture for the next: reused for the same
// or a somewhat smaller size, never two pictures' worth held, nothing kept
// while keeping is off, and a read buffer handed on to the save.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "FileReader.h"
#include "LargeBlocks.h"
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
  void* first = blocks::Take(12 * kMB);
  ASSERT_NE(first, nullptr);
  std::memset(first, 0xAB, 12 * kMB);  // the whole capacity is usable
  blocks::GiveBack(first);
  EXPECT_EQ(blocks::KeptBytes(), 12 * kMB);

  struct Case {
    std::size_t size;
    bool reused;
  } const cases[] = {
      {12 * kMB, true},      // the next picture of the same size
      {7 * kMB, true},       // smaller, within half: worth reusing
      {12 * kMB + 1, false}  // does not fit
  };
  for (const Case& c : cases) {
    std::size_t capacity = 0;
    void* block = blocks::Take(c.size, &capacity);
    ASSERT_NE(block, nullptr);
    // A new block has the size asked for; the kept one its own.
    EXPECT_EQ(capacity, c.reused ? 12 * kMB : c.size) << c.size;
    if (c.reused) {
      EXPECT_EQ(block, first);
    }
    EXPECT_EQ(blocks::KeptBytes(), 0u) << "a block in use is not also kept";
    blocks::GiveBack(block);
  }
}

TEST(LargeBlocks, ALargerPictureFreesTheSmallerBlocksBeforeItsOwnAreTaken) {
  Keeping keeping;
  void* read = blocks::Take(18 * kMB);
  void* luma = blocks::Take(3 * kMB);
  void* chroma = blocks::Take(1 * kMB);
  blocks::GiveBack(read);
  blocks::GiveBack(luma);
  blocks::GiveBack(chroma);
  ASSERT_EQ(blocks::KeptBytes(), 22 * kMB);

  void* larger = blocks::Take(5 * kMB);  // fits none; 3 and 1 MB go, 18 MB stays
  EXPECT_EQ(blocks::KeptBytes(), 18 * kMB);
  blocks::GiveBack(larger);
  EXPECT_EQ(blocks::KeptBytes(), 23 * kMB);
}

TEST(LargeBlocks, KeepsAtMostItsNumberOfBlocksTheLargestFirst) {
  Keeping keeping;
  std::vector<void*> taken;
  for (std::size_t i = 0; i < blocks::kMaxKeptBlocks + 2; ++i) taken.push_back(blocks::Take((i + 1) * kMB));
  for (void* block : taken) blocks::GiveBack(block);
  std::size_t expected = 0;
  for (std::size_t i = 2; i < blocks::kMaxKeptBlocks + 2; ++i) expected += (i + 1) * kMB;
  EXPECT_EQ(blocks::KeptBytes(), expected);
}

TEST(LargeBlocks, NothingIsKeptWhileKeepingIsOffOrWhenSmall) {
  void* large = blocks::Take(4 * kMB);
  blocks::GiveBack(large);
  EXPECT_EQ(blocks::KeptBytes(), 0u) << "keeping is off by default";

  Keeping keeping;
  blocks::GiveBack(blocks::Take(blocks::kMinKeptBytes - 1));
  EXPECT_EQ(blocks::KeptBytes(), 0u) << "the heap keeps small blocks itself";
  blocks::GiveBack(blocks::Take(4 * kMB));
  EXPECT_EQ(blocks::KeptBytes(), 4 * kMB);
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
  reader.Recycle();
  EXPECT_EQ(blocks::KeptBytes(), 6 * kMB) << "the save can take the read buffer's memory";

  void* save = blocks::Take(4 * kMB);
  EXPECT_EQ(save, buffer);
  blocks::GiveBack(save);
  ASSERT_EQ(reader.Read(folder / "large.bin"), nv::Status::Ok);
  EXPECT_EQ(reader.Bytes().data(), buffer) << "the next read takes it again";
  EXPECT_EQ(reader.Bytes().size(), bytes.size());
}

}  // namespace
