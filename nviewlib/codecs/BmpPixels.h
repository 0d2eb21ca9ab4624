#pragma once

#include <cstdint>
#include <span>

#include "BmpHeader.h"
#include "Canvas.h"
#include "Status.h"

namespace nv::bmp {

// Both run on an allocated canvas of the header's size. `pixels` runs from the
// pixel offset to the end of the file.

// Whether uncompressed data of `dataBytes` hold every pixel of every row, so
// that DecodeUncompressed writes the whole canvas. A missing padding after
// the last row's pixels does not matter.
bool HoldsEveryPixel(const BmpHeader& header, std::uint64_t dataBytes);

// Fills the rows that the data hold; rows past the end of a truncated file
// stay as the canvas left them (white).
void DecodeUncompressed(const BmpHeader& header, std::span<const std::uint8_t> pixels, Canvas& canvas);

// RLE4, RLE8 and RLE24. Pixels the stream skips (delta, early end of line or
// of bitmap) are left as the canvas left them: white, which is how a viewer
// shows them as transparent over a white page. Runs past the right edge are
// cut there. Truncated when the data end before the last row is reached
// without an end-of-bitmap code.
Status DecodeRunLength(const BmpHeader& header, std::span<const std::uint8_t> pixels, Canvas& canvas);

}  // namespace nv::bmp
