// libjpeg's system-dependent memory calls, in place of the library's own
// (jmemnobs): defining all of them keeps that object out of the DLL's link,
// and in the native build these take the place of the shared libjpeg's, so
// that the sanitizers run the allocator the DLL ships. Its large blocks
// (with optimize_coding the whole picture's coefficients, 18 MB for
// 3000x2000) come from the pool lent to the libjpeg object (its error
// manager's `blocks`), so a batch's next picture encodes into memory already
// in place instead of fresh pages that Windows hands out, zeroes and takes
// back for every picture. An object with no pool, or not made through
// LibjpegBoundary (the tests' own), takes them from the heap. An object lent
// an arena (the writer's strips, ScratchArenas.h) takes every block from it
// while it has room.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "LargeBlocks.h"
#include "LibjpegBoundary.h"
#include "ScratchArenas.h"

// clang-format off
#include <jerror.h>
// clang-format on

struct backing_store_struct;

namespace nv::libjpeg {

void LendBlocks(ErrorManager& errors, LargeBlockPool* blocks) { errors.blocks = blocks; }

namespace {

LargeBlockPool* BlocksOf(j_common_ptr cinfo) {
  const ErrorManager* ours = OursOf(cinfo);
  return ours != nullptr ? ours->blocks : nullptr;
}

ScratchArena* ArenaOf(j_common_ptr cinfo) {
  const ErrorManager* ours = OursOf(cinfo);
  return ours != nullptr ? ours->arena : nullptr;
}

void* FromArena(j_common_ptr cinfo, std::size_t size) {
  ScratchArena* arena = ArenaOf(cinfo);
  return arena != nullptr ? arena->Take(size) : nullptr;
}

bool InArena(j_common_ptr cinfo, const void* object) {
  const ScratchArena* arena = ArenaOf(cinfo);
  return arena != nullptr && arena->Holds(object);
}

}  // namespace

}  // namespace nv::libjpeg

extern "C" {

void* jpeg_get_small(j_common_ptr cinfo, std::size_t size) {
  if (void* block = nv::libjpeg::FromArena(cinfo, size)) return block;
  return std::malloc(size);
}

void jpeg_free_small(j_common_ptr cinfo, void* object, std::size_t) {
  if (!nv::libjpeg::InArena(cinfo, object)) std::free(object);
}

void* jpeg_get_large(j_common_ptr cinfo, std::size_t size) {
  if (void* block = nv::libjpeg::FromArena(cinfo, size)) return block;
  return nv::TakeLargeBlock(nv::libjpeg::BlocksOf(cinfo), size);
}

void jpeg_free_large(j_common_ptr cinfo, void* object, std::size_t) {
  if (!nv::libjpeg::InArena(cinfo, object)) nv::GiveBackLargeBlock(nv::libjpeg::BlocksOf(cinfo), object);
}

// No limit of our own: whatever libjpeg asks for, as jmemnobs says.
std::size_t jpeg_mem_available(j_common_ptr cinfo, std::size_t, std::size_t maxBytesNeeded,
                               std::size_t alreadyAllocated) {
  const auto limit = static_cast<std::size_t>(cinfo->mem->max_memory_to_use);
  if (limit == 0) return maxBytesNeeded;
  return limit > alreadyAllocated ? limit - alreadyAllocated : 0;
}

// There is no temporary file to spill to.
void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_struct*, long) { ERREXIT(cinfo, JERR_NO_BACKING_STORE); }

long jpeg_mem_init(j_common_ptr) { return 0; }

void jpeg_mem_term(j_common_ptr) {}

}  // extern "C"
