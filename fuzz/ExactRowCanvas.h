#pragma once

// The canvas every fuzz target decodes into: it refuses pictures past a cap
// so that a run stays within memory and time, gives every row its own
// exact-size block so that ASan sees a write past a row's last pixel, and
// stops the run when the decoder breaks the Canvas contract.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/Canvas.h"

namespace fuzz {

class ExactRowCanvas final : public nv::Canvas {
 public:
  explicit ExactRowCanvas(std::int64_t maxPixels = 4'000'000) : maxPixels_(maxPixels) {}

  int Width() const override { return width_; }
  int Height() const override { return static_cast<int>(rows_.size()); }
  std::size_t Stride() const override { return nv::BgrStride(width_); }
  std::uint8_t* Row(int y) override {
    if (y < 0 || static_cast<std::size_t>(y) >= rows_.size()) __builtin_trap();
    return rows_[static_cast<std::size_t>(y)].get();
  }
  bool Allocated() const { return !rows_.empty(); }

 private:
  // Called only with a size within the canvas limits.
  nv::Status Reserve(const nv::CanvasLayout& layout, Fill) override {
    if (++allocations_ > 1) __builtin_trap();  // a decoder allocates once
    if (std::int64_t{layout.width} * layout.height > maxPixels_) return nv::Status::TooLarge;
    width_ = layout.width;
    rows_.resize(static_cast<std::size_t>(layout.height));
    for (auto& row : rows_) {
      row = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(layout.width) * 3);
      std::fill_n(row.get(), static_cast<std::size_t>(layout.width) * 3, std::uint8_t{0xFF});
    }
    return nv::Status::Ok;
  }

  std::int64_t maxPixels_;
  int allocations_ = 0;
  int width_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> rows_;
};

}  // namespace fuzz
