#pragma once

// libjpeg's entropy encoder: its three calls and the Huffman coder's
// start, the only part of its internals we touch (declared in its
// jpegint.h, which not every installation carries).

#include <cstdio>  // jpeglib.h uses FILE and size_t without including their headers

// clang-format off
#include <jpeglib.h>
// clang-format on

struct jpeg_entropy_encoder {
  void (*start_pass)(j_compress_ptr cinfo, boolean gatherStatistics);
  boolean (*encode_mcu)(j_compress_ptr cinfo, JBLOCKROW* mcuData);
  void (*finish_pass)(j_compress_ptr cinfo);
};

// Makes a Huffman coder the entropy encoder of `cinfo`.
extern "C" void jinit_huff_encoder(j_compress_ptr cinfo);
