#pragma once

// Memory for the JPEG writer's strip compressors, each of which makes about
// ten blocks as it starts and frees them all as it ends. Taken from the heap
// by every thread at once, as a picture's strips begin together, the heap's
// one lock made the first strip of each thread wait up to a millisecond
// (under Wine, 15 threads); from an arena of its own a strip takes them with
// no lock at all. A strip claims a free arena as it starts and gives it back
// as it ends, so there need be only as many as strips run at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace nv {

class LargeBlockPool;

// Blocks handed out one after another from a fixed span, none given back
// before the whole arena is (Reset).
class ScratchArena {
 public:
  ScratchArena() = default;
  ScratchArena(std::uint8_t* base, std::size_t size) : base_(base), size_(size) {}

  // `size` bytes aligned as the heap aligns, or null when they do not fit.
  void* Take(std::size_t size);
  bool Holds(const void* block) const;
  void Reset() { used_ = 0; }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t used_ = 0;
};

class ScratchArenas {
 public:
  // `count` arenas of `bytesEach`, in one block from `pool` (or the heap);
  // none when that block cannot be had, and Claim then gives null.
  ScratchArenas(LargeBlockPool* pool, int count, std::size_t bytesEach);
  ~ScratchArenas();
  ScratchArenas(const ScratchArenas&) = delete;
  ScratchArenas& operator=(const ScratchArenas&) = delete;

  // A free arena, emptied, or null when every one is in use; from any thread.
  ScratchArena* Claim();
  // `arena`, from Claim (null is ignored), is free again.
  void Release(ScratchArena* arena);

 private:
  LargeBlockPool* pool_;
  void* block_ = nullptr;
  int count_ = 0;
  std::unique_ptr<ScratchArena[]> arenas_;
  std::unique_ptr<std::atomic<bool>[]> inUse_;
};

// What a strip compressor of a picture `width` pixels wide takes, with room
// to spare: libjpeg's small pools, about 19 KB, and its rows of samples,
// about 31 bytes for each pixel across.
std::size_t StripCompressorBytes(int width);

}  // namespace nv
