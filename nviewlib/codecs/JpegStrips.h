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
#include <vector>

#include "Canvas.h"
#include "HuffmanStatistics.h"
#include "ScratchArenas.h"
#include "Status.h"
#include "TaskRunner.h"

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// Where the blocks go: for each component its rows of blocks, whole MCUs of
// them, padding blocks included.
struct CoefficientTarget {
  int components = 0;
  JBLOCKARRAY rows[MAX_COMPONENTS] = {};
};

// What one strip holds of the coded picture: its MCU rows, the symbols its
// blocks take in the file (the DC prediction carried in from the strip
// before), and each component's last DC value, which the next strip's DC
// prediction starts from.
struct StripShare {
  JDIMENSION firstMcuRow = 0;
  JDIMENSION mcuRows = 0;
  SymbolCounts counts{};
  int lastDc[MAX_COMPONENTS] = {};
};

// Fills `target` with the blocks of `canvas` encoded at `quality`, in strips
// of whole MCU rows (`mcuHeight` pixel rows each), as many at once as
// `runner` finds worth it, padding blocks included (the arrays hold whole
// MCUs), and `counts` with the symbols the final coder will code for them;
// `shares` gets each strip's part of that. Each strip's own compressor
// takes its memory from one of `arenas`, as many as `runner` runs at once.
Status ComputeCoefficientsInStrips(Canvas& canvas, int quality, int mcuHeight, const CoefficientTarget& target,
                                   TaskRunner& runner, ScratchArenas& arenas, SymbolCounts& counts,
                                   std::vector<StripShare>& shares);

}  // namespace nv
