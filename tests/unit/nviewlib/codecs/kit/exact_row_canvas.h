#pragma once

// The canvas the codec tests and the fuzz targets decode into (it needs
// neither GoogleTest nor anything else of the kit). Every row is a heap block of its
// own, exactly its pixels long plus a few guard bytes, so that ASan sees a
// write past the guard and PaddingIntact() one into it. Rows get their memory
// when the decoder first asks for them: a picture the decoder refuses after
// allocating costs nothing, and RowsTouched() shows whether it wrote at all.
// Rows asked for unfilled start as a poison byte rather than white, so a
// pixel the decoder promised to write and did not shows up.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "codecs/Canvas.h"

namespace nv::test {

class ExactRowCanvas final : public Canvas {
 public:
  static constexpr std::uint8_t kGuard = 0xA5;
  static constexpr std::size_t kGuardBytes = 8;
  static constexpr std::uint8_t kPoison = 0x5A;

  struct Options {
    Status refusal = Status::Ok;          // what Allocate answers once the limits and the cap pass
    std::int64_t maxPixels = kMaxPixels;  // a lower cap, as the fuzz targets set
    std::uint8_t unfilledPoison = kPoison;
  };

  ExactRowCanvas() = default;
  explicit ExactRowCanvas(Options options) : options_(options) {}
  explicit ExactRowCanvas(Status refusal) { options_.refusal = refusal; }

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::size_t Stride() const override { return BgrStride(width_); }
  // A row outside the picture stops the process with a message: no decoder
  // asks for one, and what it would write there must not land anywhere.
  std::uint8_t* Row(int y) override;

  bool Allocated() const { return width_ > 0; }
  int RowsTouched() const;
  // 0xRRGGBB of the pixel at column x of row y (0 is the top row).
  std::uint32_t Pixel(int x, int y) const;
  std::vector<std::uint32_t> Pixels() const;  // top row first
  // No guard byte after any row's pixels was written.
  bool PaddingIntact() const;

  // How often rows of a size within the limits were asked for, each way; a
  // decoder asks once.
  int allocations = 0;
  int filled = 0;
  int unfilled = 0;

 private:
  Status Reserve(const CanvasLayout& layout, Fill fill) override;
  std::size_t RowBytes() const { return static_cast<std::size_t>(width_) * 3; }
  std::uint8_t FillByte() const { return white_ ? 0xFF : options_.unfilledPoison; }

  Options options_;
  int width_ = 0;
  int height_ = 0;
  bool white_ = true;
  std::vector<std::unique_ptr<std::uint8_t[]>> rows_;
};

}  // namespace nv::test
