#pragma once

// The first of the two passes of an optimised JPEG: counting how often each
// Huffman symbol occurs, from which the file's own code tables are built.
// libjpeg counts block by block with a test per coefficient, and that pass
// was half of a picture's save; this counter finds the nonzero coefficients
// of a block as one bit mask and visits only those. It counts exactly the
// symbols libjpeg's own pass counts and hands them to libjpeg's own table
// builder, so the tables and the file are the same bytes.

#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// Counts of one Huffman table: 256 symbols and libjpeg's reserved extra one.
struct SymbolCounts {
  long dc[NUM_HUFF_TBLS][257];
  long ac[NUM_HUFF_TBLS][257];
  int lastDc[MAX_COMPS_IN_SCAN];
};

// Takes over the statistics pass of a compression that jpeg_start_compress
// has just begun with optimize_coding in a single sequential scan without
// restart markers. `counts` must outlive jpeg_finish_compress. False, and
// libjpeg keeps its own pass, for any other kind of compression.
bool CountSymbolsOurselves(j_compress_ptr cinfo, SymbolCounts& counts);

// The symbols of one quantised block (coefficients in natural order),
// counted into a DC and an AC table; `lastDc` is the component's previous DC
// value and becomes this block's. Exposed for the tests.
void CountBlockSymbols(const JCOEF* block, int& lastDc, long* dc, long* ac);

}  // namespace nv
