#pragma once

// A picture's quantised DCT coefficients, made in horizontal strips of whole
// MCU rows, several strips at once. Each strip runs a compressor of its own
// over its rows with the writer's settings; its entropy coder, instead of
// coding, copies every block into the picture's coefficient arrays. Colour
// conversion, subsampling and the DCT of a block depend on that block's
// pixels alone (and, at the picture's edges, on the edge rows and columns,
// which the last strip and every strip's right end hold as the whole picture
// does), so the blocks are those of one compressor over the whole picture.
// Each strip also counts its Huffman symbols; the counts are joined up at
// the strips' boundaries, where the DC prediction runs on.

#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

#include "Canvas.h"
#include "HuffmanStatistics.h"
#include "Status.h"
#include "TaskRunner.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// Where the blocks go: for each component its rows of blocks and how many
// real (not padding) blocks it has across and down.
struct CoefficientTarget {
  int components = 0;
  JBLOCKARRAY rows[MAX_COMPONENTS] = {};
  JDIMENSION widthInBlocks[MAX_COMPONENTS] = {};
  JDIMENSION heightInBlocks[MAX_COMPONENTS] = {};
};

// Fills `target` with the blocks of `canvas` encoded at `quality`, in strips
// of whole MCU rows (`mcuHeight` pixel rows each), as many at once as
// `runner` finds worth it, and `counts` with the symbols the final coder
// will code for them, padding blocks included.
Status ComputeCoefficientsInStrips(Canvas& canvas, int quality, int mcuHeight, const CoefficientTarget& target,
                                   TaskRunner& runner, SymbolCounts& counts);

}  // namespace nv
