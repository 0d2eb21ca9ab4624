/*
 * Backs a canvas with one separate heap block per row, made on the first call to Row. Reserve
 * records the size and fill and leaves the row slots empty; Row then fills a block's pixels and
 * guard bytes. The readers treat an empty slot as a row still holding its fill, so looking at
 * pixels allocates nothing.
 */
#include "kit/exact_row_canvas.h"

#include <algorithm>
#include <cstdio>

namespace nv::test {

Status ExactRowCanvas::Reserve(const CanvasLayout& layout, Fill fill) {
  // Counted before the refusals below, so a refused request shows up too.
  ++allocations;
  ++(fill == Fill::White ? filled : unfilled);
  // Widened to 64 bits first, so the product cannot overflow int.
  if (std::int64_t{layout.width} * layout.height > options_.maxPixels) return Status::TooLarge;
  if (options_.refusal != Status::Ok) return options_.refusal;
  width_ = layout.width;
  height_ = layout.height;
  white_ = fill == Fill::White;
  // Clearing first drops the blocks of an earlier picture.
  rows_.clear();
  rows_.resize(static_cast<std::size_t>(layout.height));
  return Status::Ok;
}

std::uint8_t* ExactRowCanvas::Row(int y) {
  if (y < 0 || y >= height_) {
    std::fprintf(stderr, "ExactRowCanvas: row %d asked of a canvas of %d rows\n", y, height_);
    __builtin_trap();
  }
  auto& row = rows_[static_cast<std::size_t>(y)];
  if (!row) {
    row = std::make_unique<std::uint8_t[]>(RowBytes() + kGuardBytes);
    std::fill_n(row.get(), RowBytes(), FillByte());
    std::fill_n(row.get() + RowBytes(), kGuardBytes, kGuard);
  }
  return row.get();
}

int ExactRowCanvas::RowsTouched() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const auto& row) { return row != nullptr; }));
}

std::uint32_t ExactRowCanvas::Pixel(int x, int y) const {
  const auto& row = rows_.at(static_cast<std::size_t>(y));
  // Repeats the byte in all three channels: 0x12 becomes 0x121212.
  if (!row) return FillByte() * 0x010101u;
  const std::uint8_t* p = row.get() + 3 * static_cast<std::size_t>(x);
  return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

std::vector<std::uint32_t> ExactRowCanvas::Pixels() const {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) pixels.push_back(Pixel(x, y));
  }
  return pixels;
}

bool ExactRowCanvas::PaddingIntact() const {
  return std::all_of(rows_.begin(), rows_.end(), [this](const auto& row) {
    // A row never asked for has no guard to damage.
    return !row || std::all_of(row.get() + RowBytes(), row.get() + RowBytes() + kGuardBytes,
                               [](std::uint8_t b) { return b == kGuard; });
  });
}

}  // namespace nv::test
