#include "ScratchArenas.h"

#include <new>

#include "LargeBlocks.h"

namespace nv {

namespace {

constexpr std::size_t kAlignment = 16;

std::size_t Aligned(std::size_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

void* ScratchArena::Take(std::size_t size) {
  const std::size_t start = Aligned(used_);
  if (start > size_ || size > size_ - start) return nullptr;
  used_ = start + size;
  return base_ + start;
}

bool ScratchArena::Holds(const void* block) const {
  // Compared as integers: the pointer may belong to another allocation.
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  const auto base = reinterpret_cast<std::uintptr_t>(base_);
  return base_ != nullptr && at >= base && at < base + size_;
}

ScratchArenas::ScratchArenas(LargeBlockPool* pool, int count, std::size_t bytesEach) : pool_(pool) {
  if (count <= 0 || bytesEach == 0 || bytesEach > (static_cast<std::size_t>(-1) / static_cast<std::size_t>(count)))
    return;
  const std::size_t each = Aligned(bytesEach);
  arenas_.reset(new (std::nothrow) ScratchArena[static_cast<std::size_t>(count)]);
  inUse_.reset(new (std::nothrow) std::atomic<bool>[static_cast<std::size_t>(count)]);
  if (!arenas_ || !inUse_) return;
  block_ = TakeLargeBlock(pool_, each * static_cast<std::size_t>(count));
  if (block_ == nullptr) return;
  auto* bytes = static_cast<std::uint8_t*>(block_);
  for (int i = 0; i < count; ++i) {
    arenas_[static_cast<std::size_t>(i)] = ScratchArena(bytes + each * static_cast<std::size_t>(i), each);
    inUse_[static_cast<std::size_t>(i)].store(false, std::memory_order_relaxed);
  }
  count_ = count;
}

ScratchArenas::~ScratchArenas() { GiveBackLargeBlock(pool_, block_); }

ScratchArena* ScratchArenas::Claim() {
  for (int i = 0; i < count_; ++i) {
    bool expected = false;
    if (inUse_[static_cast<std::size_t>(i)].compare_exchange_strong(expected, true, std::memory_order_acquire)) {
      ScratchArena* arena = &arenas_[static_cast<std::size_t>(i)];
      arena->Reset();
      return arena;
    }
  }
  return nullptr;
}

void ScratchArenas::Release(ScratchArena* arena) {
  if (arena == nullptr) return;
  const auto index = static_cast<std::size_t>(arena - arenas_.get());
  inUse_[index].store(false, std::memory_order_release);
}

std::size_t StripCompressorBytes(int width) {
  constexpr std::size_t kFixedBytes = std::size_t{32} << 10;
  constexpr std::size_t kBytesPerColumn = 36;
  return kFixedBytes + kBytesPerColumn * static_cast<std::size_t>(width > 0 ? width : 0);
}

}  // namespace nv
