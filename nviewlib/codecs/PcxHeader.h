#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Status.h"

namespace nv {

inline constexpr std::size_t kPcxHeaderSize = 128;

// The fields of a PCX header that decoding needs, checked for consistency.
struct PcxHeader {
  int version = 0;                            // 0 to 5
  bool rle = true;                            // encoding 1; 0 stores the lines as they are
  int bitsPerPixel = 0;                       // per plane: 1, 2, 4 or 8
  int planes = 0;                             // 1 to 4
  int bytesPerLine = 0;                       // per plane, padding included
  int width = 0;                              // Xmax - Xmin + 1
  int height = 0;                             // Ymax - Ymin + 1
  std::array<std::uint8_t, 48> egaPalette{};  // 16 RGB triplets
};

// Reads and checks the 128-byte header. Unsupported: a valid combination of
// bits and planes that we do not decode.
Status ParsePcxHeader(std::span<const std::uint8_t> data, PcxHeader& header);

}  // namespace nv
