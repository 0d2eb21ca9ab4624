// Reads a JPEG stream back with libjpeg itself: header fields, tables,
// saved APPn markers and the decoded pixels, for the writer's tests.
#pragma once

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

namespace nvtest {

using Bytes = std::vector<std::uint8_t>;

// What libjpeg reads back from a JPEG stream.
struct Inspected {
  bool ok = false;
  int width = 0, height = 0, components = 0;
  int h_samp[3] = {}, v_samp[3] = {};
  bool progressive = false, arithmetic = false, jfif = false;
  std::uint16_t luma_quant[64] = {};
  std::uint8_t dc_luma_bits[17] = {};
  std::vector<std::pair<int, Bytes>> markers;  // APPn markers after APP0, in order
  Bytes rgb;                                   // decoded pixels, RGB order
};

// pub has to stay the first member: libjpeg hands back only a pointer to the jpeg_error_mgr, and
// InspectErrorExit casts that pointer to the whole struct to reach jump.
struct InspectError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// Takes the place of libjpeg's default handler, which would end the test process. libjpeg does not
// expect error_exit to return, so control leaves by longjmp.
[[noreturn]] inline void InspectErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<InspectError*>(cinfo->err)->jump, 1);
}

// A fatal libjpeg error at any step lands in the setjmp branch, which frees the decoder. ok turns
// true only after the last row is decoded, so check it before trusting other fields.
inline Inspected Inspect(const Bytes& jpeg) {
  Inspected result;
  jpeg_decompress_struct cinfo{};
  InspectError errors{};
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = InspectErrorExit;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    result.ok = false;
    return result;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  // Markers have to be asked for before the header is read. The 0xFFFF limit is above the largest
  // payload, so none is cut short.
  for (int m = 1; m < 16; ++m) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  result.width = static_cast<int>(cinfo.image_width);
  result.height = static_cast<int>(cinfo.image_height);
  result.components = cinfo.num_components;
  for (int c = 0; c < std::min(3, cinfo.num_components); ++c) {
    result.h_samp[c] = cinfo.comp_info[c].h_samp_factor;
    result.v_samp[c] = cinfo.comp_info[c].v_samp_factor;
  }
  result.progressive = cinfo.progressive_mode != FALSE;
  result.arithmetic = cinfo.arith_code != FALSE;
  result.jfif = cinfo.saw_JFIF_marker != FALSE;
  if (cinfo.quant_tbl_ptrs[0]) std::copy_n(cinfo.quant_tbl_ptrs[0]->quantval, 64, result.luma_quant);
  if (cinfo.dc_huff_tbl_ptrs[0]) std::copy_n(cinfo.dc_huff_tbl_ptrs[0]->bits, 17, result.dc_luma_bits);
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
    result.markers.emplace_back(m->marker - JPEG_APP0, Bytes(m->data, m->data + m->data_length));
  // The output colour space can be chosen only between reading the header and starting
  // decompression, which also fixes output_width and output_height.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  result.rgb.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = result.rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  result.ok = true;
  return result;
}

// The frame type from the first SOF marker in the stream: 0xC0 is baseline.
inline int FirstFrameMarker(const Bytes& jpeg) {
  // Starts at 2 to step over SOI.
  for (std::size_t i = 2; i + 3 < jpeg.size();) {
    if (jpeg[i] != 0xFF) return -1;
    const int marker = jpeg[i + 1];
    // C4, C8 and CC lie in the SOF range but are not frame headers.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    // The length counts its own two bytes: FF E0 00 10 moves on by 2 + 16 = 18.
    i += 2 + (static_cast<std::size_t>(jpeg[i + 2]) << 8 | jpeg[i + 3]);
  }
  return -1;
}

}  // namespace nvtest
