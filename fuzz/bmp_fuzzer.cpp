// libFuzzer target for the BMP decoder. Any bytes go in; the canvas refuses
// pictures past a megapixel so that a run stays within memory, gives
// every row its own exact-size block so that ASan sees a write past a row's
// last pixel, and checks the decoder's side of the Canvas contract.
// Run with file arguments, it replays them (the regression files).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "codecs/Decoder.h"

namespace {

constexpr std::int64_t kFuzzMaxPixels = 1'000'000;

class CappedCanvas final : public nv::Canvas {
 public:
  nv::Status Allocate(int width, int height) override {
    if (++allocations_ > 1) __builtin_trap();  // the decoder allocates once
    if (width <= 0 || height <= 0 || width > nv::kMaxDimension || height > nv::kMaxDimension ||
        std::int64_t{width} * height > kFuzzMaxPixels) {
      return nv::Status::TooLarge;
    }
    width_ = width;
    rows_.resize(static_cast<std::size_t>(height));
    for (auto& row : rows_) {
      row = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(width) * 3);
      std::fill_n(row.get(), static_cast<std::size_t>(width) * 3, std::uint8_t{0xFF});
    }
    return nv::Status::Ok;
  }
  int Width() const override { return width_; }
  int Height() const override { return static_cast<int>(rows_.size()); }
  std::size_t Stride() const override { return nv::BgrStride(width_); }
  std::uint8_t* Row(int y) override {
    if (y < 0 || static_cast<std::size_t>(y) >= rows_.size()) __builtin_trap();
    return rows_[static_cast<std::size_t>(y)].get();
  }

  bool Allocated() const { return !rows_.empty(); }

 private:
  int allocations_ = 0;
  int width_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> rows_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const bool claimed = nv::SniffBmp(bytes);
  CappedCanvas canvas;
  const nv::Status status = nv::DecodeBmp(bytes, canvas);
  // A picture is only ever decoded into a canvas it allocated, and bytes the
  // sniffer does not claim are not decoded.
  if (status == nv::Status::Ok && !canvas.Allocated()) __builtin_trap();
  if (claimed == (status == nv::Status::NotRecognised)) __builtin_trap();
  return 0;
}
