#pragma once

#include <cstddef>
#include <cstdint>

#include "Status.h"

namespace nv {

// Pictures wider or taller than this cannot be reported by the 16-bit
// GetWidth/GetHeight exports.
inline constexpr std::int64_t kMaxDimension = 32767;
// Refuse anything bigger before allocating: 120 megapixels is 360 MB of BGR.
inline constexpr std::int64_t kMaxPixels = 120'000'000;

// Checks width and height against the limits, in 64-bit arithmetic.
Status CheckDimensions(std::int64_t width, std::int64_t height);

// The memory of a canvas that passed the limits: rows of `stride` bytes,
// `bytes` in all.
struct CanvasLayout {
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  std::size_t bytes = 0;
};

// Checks the limits, then works out the layout: the one place where a
// picture's byte size is computed.
Status MeasureCanvas(std::int64_t width, std::int64_t height, CanvasLayout& layout);

// The destination of a decode: 24-bit BGR pixels, rows top first, each row
// `Stride()` bytes long (a multiple of 4, as in a Windows DIB). Decoders call
// Allocate once, after reading the header and before touching any pixel, so
// the caller can check limits and choose where the memory lives (a DIB
// section on Windows, a plain buffer elsewhere). Rows come back filled with
// white, so a decoder that stops early or skips pixels leaves them white.
//
// Allocate checks the limits for every canvas; a canvas only says where its
// rows live (Reserve), and is asked only for a layout that passed.
class Canvas {
 public:
  virtual ~Canvas() = default;
  // Checks the limits, then reserves the rows. On failure nothing is allocated.
  Status Allocate(int width, int height) { return AllocateRows(width, height, Fill::White); }
  // Allocate for a decoder that is certain, before it starts, to write every
  // pixel of every row: the rows' content is then left unspecified, which
  // saves a pass over a large picture. Either canvas of the library gives
  // zeros (fresh memory); one that cannot do better fills white all the same.
  Status AllocateUnfilled(int width, int height) { return AllocateRows(width, height, Fill::Unspecified); }
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual std::size_t Stride() const = 0;
  // Row y (0 is the top row). Valid only after a successful Allocate.
  virtual std::uint8_t* Row(int y) = 0;
  // False once the pixels are no longer the canvas's own to read or write
  // (a bitmap that a caller deleted under it).
  virtual bool Intact() const { return true; }

 protected:
  enum class Fill { White, Unspecified };
  // Makes room for rows of `layout`, white or as they come. Returns
  // OutOfMemory, and holds no rows, when the memory cannot be had.
  virtual Status Reserve(const CanvasLayout& layout, Fill fill) = 0;

 private:
  Status AllocateRows(int width, int height, Fill fill);
};

// Stride of a 24-bit row padded to 4 bytes.
inline std::size_t BgrStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// Writes one pixel with alpha composited over white (a JPEG has no
// transparency, and white is what users expect).
inline void PutPixel(std::uint8_t* bgr, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a = 255) {
  if (a == 255) {
    bgr[0] = b;
    bgr[1] = g;
    bgr[2] = r;
    return;
  }
  const unsigned inv = 255u - a;
  bgr[0] = static_cast<std::uint8_t>((b * a + 255u * inv + 127u) / 255u);
  bgr[1] = static_cast<std::uint8_t>((g * a + 255u * inv + 127u) / 255u);
  bgr[2] = static_cast<std::uint8_t>((r * a + 255u * inv + 127u) / 255u);
}

}  // namespace nv
