// libjpeg's system-dependent memory calls, in place of the library's own
// (jmemnobs): defining all of them keeps that object out of the DLL's link.
// Its large blocks (with optimize_coding the whole picture's coefficients,
// 18 MB for 3000x2000) come from the kept large blocks, so a batch's next
// picture encodes into memory already in place instead of fresh pages that
// Windows hands out, zeroes and takes back for every picture.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "codecs/LargeBlocks.h"

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

struct backing_store_struct;

extern "C" {

void* jpeg_get_small(j_common_ptr, std::size_t size) { return std::malloc(size); }

void jpeg_free_small(j_common_ptr, void* object, std::size_t) { std::free(object); }

void* jpeg_get_large(j_common_ptr, std::size_t size) { return nv::large_blocks::Take(size); }

void jpeg_free_large(j_common_ptr, void* object, std::size_t) { nv::large_blocks::GiveBack(object); }

// No limit of our own: whatever libjpeg asks for, as jmemnobs says.
std::size_t jpeg_mem_available(j_common_ptr cinfo, std::size_t, std::size_t max_bytes_needed,
                               std::size_t already_allocated) {
  const auto limit = static_cast<std::size_t>(cinfo->mem->max_memory_to_use);
  if (limit == 0) return max_bytes_needed;
  return limit > already_allocated ? limit - already_allocated : 0;
}

// There is no temporary file to spill to.
void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_struct*, long) { ERREXIT(cinfo, JERR_NO_BACKING_STORE); }

long jpeg_mem_init(j_common_ptr) { return 0; }

void jpeg_mem_term(j_common_ptr) {}

}  // extern "C"
