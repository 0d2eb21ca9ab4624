#pragma once

#include <array>
#include <cstddef>

#include "Mutex.h"

// Large blocks of memory kept from one picture for the next. A picture's big
// buffers (the file's bytes while it is decoded, libjpeg's whole-image
// coefficients while it is saved) are needed one after the other and are
// the same sizes again for the next picture of a batch. Where the system
// hands out large blocks as fresh pages, zeroed and faulted in one by one
// and returned at every free (Windows' heap above half a megabyte), keeping
// them saves all of that; and since the read buffer is back before the save
// begins, the save's blocks reuse the same memory instead of sitting beside
// it.
//
// The pool is an object with one owner: the library's Library holds one and
// lends it, by pointer, to its file reader, its GIF decoder and libjpeg's
// memory calls (LibjpegMemory.cpp, through the error manager); none of them
// keeps it past the call or the object it was lent for. A user lent no pool
// (a null pointer) takes and gives back blocks of the same kind straight from
// and to the heap, so a block may go back to the pool or to the heap alike.
namespace nv {

namespace large_blocks {

// Blocks smaller than this are never kept: the heap reuses them well itself.
inline constexpr std::size_t kMinKeptBytes = std::size_t{512} << 10;
// At most this many blocks are kept (a picture's read buffer, its three
// colour components' coefficients, and the JPEG writer's arenas and coded
// strips).
inline constexpr std::size_t kMaxKeptBlocks = 6;

}  // namespace large_blocks

// Every call may come from any thread at once (the JPEG writer's strips run
// on several); each holds the pool's lock for a few steps over its entries,
// and the heap is called outside it where that can be arranged.
class LargeBlockPool {
 public:
  // Keeping is off unless asked for; while it is off every block goes
  // straight back to the heap.
  explicit LargeBlockPool(bool keeping = false) : keeping_(keeping) {}
  // Frees the kept blocks; every block taken must have been given back.
  ~LargeBlockPool();
  LargeBlockPool(const LargeBlockPool&) = delete;
  LargeBlockPool& operator=(const LargeBlockPool&) = delete;

  // A block of at least `size` bytes: the smallest kept one that fits (no
  // more than three times the size), otherwise a new one from the heap with
  // a quarter more room, which replaces the largest kept block smaller than
  // `size` (that one is freed first, so that a growing picture's blocks are
  // not held beside the older ones). Null when the memory is not there.
  // `capacity`, when given, receives the block's usable size.
  void* Take(std::size_t size, std::size_t* capacity = nullptr);
  // A block from Take (of this pool, another or none) is no longer used:
  // kept for a later Take when keeping is on and it is large, freed
  // otherwise. Null is ignored.
  void GiveBack(void* block);

  // Turns keeping on or off; off frees every kept block.
  void KeepBlocks(bool on);
  // Frees every kept block and keeps on as before: for a caller that wants
  // the memory back now (a picture far larger than the next will be).
  void ReleaseKept();
  // The bytes now kept, for the tests.
  std::size_t KeptBytes();

 private:
  struct Kept {
    void* block = nullptr;
    std::size_t capacity = 0;
  };
  // Empties the entries under the lock; the caller frees the blocks after.
  std::array<Kept, large_blocks::kMaxKeptBlocks> TakeAllKept();

  Mutex lock_;
  bool keeping_;  // read and written under lock_
  std::array<Kept, large_blocks::kMaxKeptBlocks> kept_{};
};

// Take and GiveBack of `pool`, or, where none is lent, of the heap.
void* TakeLargeBlock(LargeBlockPool* pool, std::size_t size, std::size_t* capacity = nullptr);
void GiveBackLargeBlock(LargeBlockPool* pool, void* block);

}  // namespace nv
