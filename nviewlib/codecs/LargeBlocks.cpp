#include "LargeBlocks.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

namespace {

// Each block starts with its capacity, so that GiveBack needs only the
// pointer (libjpeg's free call gives the size it asked for, not the size of
// a reused block). 16 bytes keep the heap's alignment.
constexpr std::size_t kHeaderBytes = 16;

std::size_t CapacityOf(void* block) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeaderBytes);
}

void FreeBlock(void* block) { std::free(static_cast<char*>(block) - kHeaderBytes); }

void* NewBlockOfExactly(std::size_t capacity) {
  if (capacity > static_cast<std::size_t>(-1) - kHeaderBytes) return nullptr;
  auto* raw = static_cast<char*>(std::malloc(capacity + kHeaderBytes));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = capacity;
  return raw + kHeaderBytes;
}

// A new large block has room for a quarter more: the files of a batch's
// pictures of one size differ about that much (a photograph's PCX is up to a
// quarter larger than its BMP: one byte in four has both top bits set and
// takes two), and the next one then still fits. The room is never touched
// unless used, so it costs address space, not memory; when that is short,
// the exact size.
constexpr std::size_t kRoomGranule = std::size_t{64} << 10;

// A block as large as a picture near the pixel limit needs (its read buffer,
// a component's coefficients) gets none: in a 32-bit process the quarter
// more of three or four of them is address space that the save's own blocks
// then cannot find.
constexpr std::size_t kMaxRoomyBytes = std::size_t{128} << 20;

std::size_t WithRoom(std::size_t size) {
  if (size > kMaxRoomyBytes) return size;
  const std::size_t wanted = size + size / 4;
  const std::size_t rounded = (wanted + kRoomGranule - 1) / kRoomGranule * kRoomGranule;
  return rounded < size ? size : rounded;  // no room at the very top of the address space
}

void* NewBlock(std::size_t size) {
  if (size < large_blocks::kMinKeptBytes) return NewBlockOfExactly(size);
  if (void* block = NewBlockOfExactly(WithRoom(size))) return block;
  return NewBlockOfExactly(size);
}

}  // namespace

LargeBlockPool::~LargeBlockPool() {
  for (const Kept& kept : kept_) {
    if (kept.block) FreeBlock(kept.block);
  }
}

void* LargeBlockPool::Take(std::size_t size, std::size_t* capacity) {
  void* block = nullptr;
  if (size >= large_blocks::kMinKeptBytes) {
    void* replacedBlock = nullptr;
    {
      const MutexHolder locked(lock_);
      // The smallest that fits, if it is no more than three times the size: a
      // small block must not take one that a larger block of the same picture
      // would find kept (libjpeg asks for the chroma, a quarter of the luma,
      // before the luma), but a smaller file's read buffer may take the block
      // a larger one left (an RLE after a PCX of the same picture size).
      Kept* best = nullptr;
      // Otherwise the largest smaller one, which the new block replaces: a
      // larger picture than the kept blocks were made for is in hand, and its
      // blocks must not be held beside the older picture's.
      Kept* replaced = nullptr;
      for (Kept& kept : kept_) {
        if (!kept.block) continue;
        if (kept.capacity >= size) {
          if (kept.capacity / 3 <= size && (!best || kept.capacity < best->capacity)) best = &kept;
        } else if (!replaced || kept.capacity > replaced->capacity) {
          replaced = &kept;
        }
      }
      if (best) {
        block = best->block;
        *best = Kept{};
      } else if (replaced) {
        replacedBlock = replaced->block;
        *replaced = Kept{};
      }
    }
    // Freed before the new block is made, outside the lock.
    if (replacedBlock) FreeBlock(replacedBlock);
  }
  if (!block) block = NewBlock(size);
  if (block && capacity) *capacity = CapacityOf(block);
  return block;
}

void LargeBlockPool::GiveBack(void* block) {
  if (!block) return;
  const std::size_t capacity = CapacityOf(block);
  void* freed = block;
  if (capacity >= large_blocks::kMinKeptBytes) {
    const MutexHolder locked(lock_);
    if (keeping_) {
      // Full: the smallest of the kept ones and this one goes.
      Kept& smallest = *std::min_element(kept_.begin(), kept_.end(),
                                         [](const Kept& a, const Kept& b) { return a.capacity < b.capacity; });
      if (!smallest.block || smallest.capacity < capacity) {
        freed = smallest.block;
        smallest = Kept{block, capacity};
      }
    }
  }
  if (freed) FreeBlock(freed);
}

std::array<LargeBlockPool::Kept, large_blocks::kMaxKeptBlocks> LargeBlockPool::TakeAllKept() {
  std::array<Kept, large_blocks::kMaxKeptBlocks> all{};
  std::swap(all, kept_);
  return all;
}

void LargeBlockPool::KeepBlocks(bool on) {
  std::array<Kept, large_blocks::kMaxKeptBlocks> freed{};
  {
    const MutexHolder locked(lock_);
    keeping_ = on;
    if (!on) freed = TakeAllKept();
  }
  for (const Kept& kept : freed) {
    if (kept.block) FreeBlock(kept.block);
  }
}

void LargeBlockPool::ReleaseKept() {
  std::array<Kept, large_blocks::kMaxKeptBlocks> freed{};
  {
    const MutexHolder locked(lock_);
    freed = TakeAllKept();
  }
  for (const Kept& kept : freed) {
    if (kept.block) FreeBlock(kept.block);
  }
}

std::size_t LargeBlockPool::KeptBytes() {
  const MutexHolder locked(lock_);
  std::size_t bytes = 0;
  for (const Kept& kept : kept_) bytes += kept.capacity;
  return bytes;
}

void* TakeLargeBlock(LargeBlockPool* pool, std::size_t size, std::size_t* capacity) {
  if (pool) return pool->Take(size, capacity);
  void* block = NewBlock(size);
  if (block && capacity) *capacity = CapacityOf(block);
  return block;
}

void GiveBackLargeBlock(LargeBlockPool* pool, void* block) {
  if (pool) {
    pool->GiveBack(block);
  } else if (block) {
    FreeBlock(block);
  }
}

}  // namespace nv
