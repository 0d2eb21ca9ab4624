#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "codecs/Canvas.h"

namespace nv {

// A canvas whose rows are the bits of a GDI DIB section: 24-bit, top-down,
// rows padded to 4 bytes, exactly the canvas layout. So the decoders write
// straight into the bitmap that NViewLibLoad hands out, with no copy, and a
// caller can select it into a memory DC compatible with the display.
class DibSectionCanvas final : public Canvas {
 public:
  DibSectionCanvas() = default;
  ~DibSectionCanvas() override;
  DibSectionCanvas(const DibSectionCanvas&) = delete;
  DibSectionCanvas& operator=(const DibSectionCanvas&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::size_t Stride() const override { return stride_; }
  std::uint8_t* Row(int y) override { return bits_ + static_cast<std::size_t>(y) * stride_; }

  // The bitmap, owned by this canvas; null before a successful Allocate.
  HBITMAP Bitmap() const { return bitmap_; }

 private:
  // The section's memory comes from the system already zeroed: filled white
  // only when asked.
  Status Reserve(const CanvasLayout& layout, Fill fill) override;
  void Release();

  HBITMAP bitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
};

}  // namespace nv
