#pragma once

// The few parts of libjpeg's compressor internals we take over (declared in
// its jpegint.h, which not every installation carries): the entropy
// encoder's three calls and the Huffman coder's start, the coefficient
// controller's call for one row of MCUs, and the forward DCT's call for a
// row of blocks, whose layouts are those of every libjpeg since 6b; and the
// start of libjpeg-turbo 2.1.5's Huffman coder, private to its jchuff.c.

#include <cstddef>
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

namespace nv::libjpeg {

// The start of libjpeg-turbo's Huffman coder (its jchuff.c, in the x86
// builds with SIMD of 2.1.5, which both builds link): the bit buffer and
// the DC predictions the next MCU starts from. The JPEG writer's strips set
// them after start_pass, so that a strip's coder starts where the strip
// starts in the scan.
struct HuffmanEncoder {
  jpeg_entropy_encoder pub;
  struct {
    union {
      std::size_t c;
      unsigned long long simd;
    } put_buffer;
    int free_bits;  // bits still free in put_buffer
    int last_dc_val[MAX_COMPS_IN_SCAN];
  } saved;
};

}  // namespace nv::libjpeg

#if !defined(LIBJPEG_TURBO_VERSION_NUMBER) || LIBJPEG_TURBO_VERSION_NUMBER != 2001005 || \
    !(defined(__i386__) || defined(__x86_64__))
#error "nv::libjpeg::HuffmanEncoder is the layout of libjpeg-turbo 2.1.5's x86 coder: check it against jchuff.c"
#endif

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
