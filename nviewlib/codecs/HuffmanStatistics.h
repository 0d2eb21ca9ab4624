#pragma once

// What the first of the two passes of an optimised JPEG does: counting how
// often each Huffman symbol occurs, from which the file's own code tables are
// built. libjpeg counts block by block with a test per coefficient, and that
// pass was half of a picture's save; this counter finds the nonzero
// coefficients of a block as one bit mask and visits only those, as the
// writer's strips make the blocks (JpegStrips.h). It counts exactly the
// symbols libjpeg's own pass counts and hands them to libjpeg's own table
// builder, so the tables and the file are the same bytes.

#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// Counts of the Huffman tables: for each, 256 symbols and libjpeg's reserved
// extra one.
struct SymbolCounts {
  long dc[NUM_HUFF_TBLS][257];
  long ac[NUM_HUFF_TBLS][257];
};

// The symbols of one quantised block (coefficients in natural order),
// counted into a DC and an AC table; `lastDc` is the component's previous DC
// value and becomes this block's. Uses SSSE3 where the processor has it
// (cpu::Has).
void CountBlockSymbols(const JCOEF* block, int& lastDc, long* dc, long* ac);

// The same count by a loop over the coefficients, and with SSSE3 (only
// where cpu::Has(cpu::Feature::Ssse3)). Exposed for the tests.
void CountBlockSymbolsPlain(const JCOEF* block, int& lastDc, long* dc, long* ac);
void CountBlockSymbolsSsse3(const JCOEF* block, int& lastDc, long* dc, long* ac);

// A run of blocks counted from a DC prediction of 0 whose first DC value,
// `firstDc`, in fact follows `previousDc`: its first DC symbol corrected.
void ContinueDcPrediction(long* dc, int firstDc, int previousDc);

void AddCounts(SymbolCounts& into, const SymbolCounts& from);

// Makes the optimal Huffman table of every table the picture's components
// use from `counts` (which it uses up), with libjpeg's own table builder.
void BuildOptimalTables(j_compress_ptr cinfo, SymbolCounts& counts);

}  // namespace nv
