#pragma once

#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nv {

// The writer's settings on a compressor whose image size is set: BGR rows,
// libjpeg's defaults (YCbCr, JFIF header, one sequential scan), baseline
// quantisation tables at `quality` (1..100), optimised Huffman tables, and
// the colour at full resolution from kFullChromaQuality up, halved below.
void SetJpegParameters(j_compress_ptr cinfo, int quality);

}  // namespace nv
