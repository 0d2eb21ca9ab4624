#include "LargeBlocks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>

namespace nv::large_blocks {

namespace {

// Each block starts with its capacity, so that GiveBack needs only the
// pointer (libjpeg's free call gives the size it asked for, not the size of
// a reused block). 16 bytes keep the heap's alignment.
constexpr std::size_t kHeaderBytes = 16;

struct Kept {
  void* block = nullptr;
  std::size_t capacity = 0;
};

// The pool is the process's, as the heap it stands in for is: libjpeg's
// memory manager and the file reader reach it without a handle.
bool g_keeping = false;                     // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::array<Kept, kMaxKeptBlocks> g_kept{};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The JPEG writer's strips take blocks from several threads at once; the
// kept blocks are theirs in turn. (MinGW's win32 thread model has no
// std::mutex; the lock is held for a few steps over four entries.)
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

class Locked {
 public:
  Locked() {
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Locked() { g_lock.clear(std::memory_order_release); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

std::size_t CapacityOf(void* block) {
  return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeaderBytes);
}

void FreeBlock(void* block) { std::free(static_cast<char*>(block) - kHeaderBytes); }

void FreeAllKept() {
  for (Kept& kept : g_kept) {
    if (kept.block) FreeBlock(kept.block);
    kept = Kept{};
  }
}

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

std::size_t WithRoom(std::size_t size) {
  const std::size_t wanted = size + size / 4;
  const std::size_t rounded = (wanted + kRoomGranule - 1) / kRoomGranule * kRoomGranule;
  return rounded < size ? size : rounded;  // no room at the very top of the address space
}

void* NewBlock(std::size_t size) {
  if (size < kMinKeptBytes) return NewBlockOfExactly(size);
  if (void* block = NewBlockOfExactly(WithRoom(size))) return block;
  return NewBlockOfExactly(size);
}

}  // namespace

void* Take(std::size_t size, std::size_t* capacity) {
  void* block = nullptr;
  if (size >= kMinKeptBytes) {
    const Locked locked;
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
    for (Kept& kept : g_kept) {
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
      FreeBlock(replaced->block);
      *replaced = Kept{};
    }
  }
  if (!block) block = NewBlock(size);
  if (block && capacity) *capacity = CapacityOf(block);
  return block;
}

void GiveBack(void* block) {
  if (!block) return;
  const std::size_t capacity = CapacityOf(block);
  if (!g_keeping || capacity < kMinKeptBytes) {
    FreeBlock(block);
    return;
  }
  const Locked locked;
  // Full: the smallest of the kept ones and this one goes.
  Kept& smallest = *std::min_element(g_kept.begin(), g_kept.end(),
                                     [](const Kept& a, const Kept& b) { return a.capacity < b.capacity; });
  if (smallest.block) {
    if (smallest.capacity >= capacity) {
      FreeBlock(block);
      return;
    }
    FreeBlock(smallest.block);
  }
  smallest = Kept{block, capacity};
}

void KeepBlocks(bool on) {
  g_keeping = on;
  const Locked locked;
  if (!on) FreeAllKept();
}

std::size_t KeptBytes() {
  const Locked locked;
  std::size_t bytes = 0;
  for (const Kept& kept : g_kept) bytes += kept.capacity;
  return bytes;
}

}  // namespace nv::large_blocks
