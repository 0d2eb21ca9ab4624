#pragma once

// The scan's coded data made strip by strip, several strips at once, with
// libjpeg's own Huffman coder. A strip's length in bits follows from its
// symbol counts and the picture's tables, so before any strip is coded each
// knows where in the stream it begins (at which bit of which byte) and the
// DC values its prediction runs on from. Each strip's bits, moved to their
// place, are joined into the stream one coder over the whole picture makes:
// a 0 byte stuffed after every 0xFF, the last byte filled with 1 bits.

#include <cstdint>
#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers
#include <vector>

#include "JpegStrips.h"
#include "ScratchArenas.h"
#include "Status.h"
#include "TaskRunner.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

struct CodedStrip;

class StripCoding {
 public:
  StripCoding();
  ~StripCoding();
  StripCoding(const StripCoding&) = delete;
  StripCoding& operator=(const StripCoding&) = delete;

  // Codes the MCU rows of each of `shares` in `target` with `picture`'s
  // tables (made from the strips' counts), on `runner`'s threads, each
  // coder's memory from one of `arenas`. `picture`
  // has had its coefficient arrays made (jpeg_write_coefficients) and is
  // only read.
  Status Code(j_compress_ptr picture, const CoefficientTarget& target, const std::vector<StripShare>& shares,
              TaskRunner& runner, ScratchArenas& arenas);

  // Writes the joined, stuffed stream to `cinfo`'s destination. It runs
  // inside libjpeg, whose errors jump out of it.
  void Write(j_compress_ptr cinfo) const;

 private:
  std::vector<CodedStrip> strips_;
  std::uint64_t totalBits_ = 0;
};

}  // namespace nv
