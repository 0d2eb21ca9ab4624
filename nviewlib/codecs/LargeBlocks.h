#pragma once

#include <cstddef>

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
// Keeping is off until a caller turns it on (the DLL does); while it is off
// every block goes straight back to the heap. Blocks may be taken and given
// back from several threads at once (the JPEG writer's strips do); turning
// keeping on or off is for one thread while no other uses the blocks.
namespace nv::large_blocks {

// Blocks smaller than this are never kept: the heap reuses them well itself.
inline constexpr std::size_t kMinKeptBytes = std::size_t{512} << 10;
// At most this many blocks are kept (a picture's read buffer and its three
// colour components' coefficients).
inline constexpr std::size_t kMaxKeptBlocks = 4;

// A block of at least `size` bytes: the smallest kept one that fits (no
// more than three times the size), otherwise a new one from the heap with a quarter more room, which replaces
// the largest kept block smaller than `size` (that one is freed first, so
// that a growing picture's blocks are not held beside the older ones). Null
// when the memory is not there. `capacity`, when given, receives the block's
// usable size.
void* Take(std::size_t size, std::size_t* capacity = nullptr);
// A block from Take is no longer used: kept for a later Take when keeping is
// on and it is large, freed otherwise. Null is ignored.
void GiveBack(void* block);

// Turns keeping on or off; off frees every kept block.
void KeepBlocks(bool on);
// The bytes now kept, for the tests.
std::size_t KeptBytes();

}  // namespace nv::large_blocks
