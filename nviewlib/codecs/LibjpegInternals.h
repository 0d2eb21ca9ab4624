#pragma once

// The few parts of libjpeg's compressor internals we take over (declared in
// its jpegint.h, which not every installation carries): the entropy
// encoder's three calls and the Huffman coder's start, the coefficient
// controller's call for one row of MCUs, and the forward DCT's call for a
// row of blocks. Their layouts are those of every libjpeg since 6b.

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

// libjpeg calls compress_data with each row of MCUs, its components'
// samples made (colour converted and subsampled), once per row.
struct jpeg_c_coef_controller {
  void (*start_pass)(j_compress_ptr cinfo, int bufferMode);  // J_BUF_MODE, an enum
  boolean (*compress_data)(j_compress_ptr cinfo, JSAMPIMAGE input);
};

// Transforms and quantises `blocks` blocks of a component's samples from
// row `row` and column `column` on into `out`.
struct jpeg_forward_dct {
  void (*start_pass)(j_compress_ptr cinfo);
  void (*forward_DCT)(j_compress_ptr cinfo, jpeg_component_info* component, JSAMPARRAY samples, JBLOCKROW out,
                      JDIMENSION row, JDIMENSION column, JDIMENSION blocks);
};
