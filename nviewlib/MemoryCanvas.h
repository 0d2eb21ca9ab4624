#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "codecs/Canvas.h"

namespace nv {

// A canvas in ordinary memory: the native build's picture, and the one the
// tests and the benchmark decode into.
class MemoryCanvas final : public Canvas {
 public:
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::size_t Stride() const override { return stride_; }
  std::uint8_t* Row(int y) override { return pixels_.get() + static_cast<std::size_t>(y) * stride_; }

 private:
  struct Free {
    void operator()(std::uint8_t* pixels) const { std::free(pixels); }
  };

  // Rows filled white, or zeroed: for a large picture, fresh pages that
  // nothing fills.
  Status Reserve(const CanvasLayout& layout, Fill fill) override;

  std::unique_ptr<std::uint8_t[], Free> pixels_;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
};

std::unique_ptr<Canvas> MakeMemoryCanvas();

}  // namespace nv
