/*
 * Turns a requested size into a refusal or a row layout; a canvas's Reserve runs only once the
 * limits have passed.
 */
#include "Canvas.h"

#include <limits>

namespace nv {

Status CheckDimensions(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return Status::BadHeader;
  if (width > kMaxDimension || height > kMaxDimension) return Status::TooWide;
  // The side limits above keep this product under 2^30, so it cannot overflow; 32767 x 3663 is
  // 120,025,521 and is refused.
  if (width * height > kMaxPixels) return Status::TooLarge;
  return Status::Ok;
}

Status MeasureCanvas(std::int64_t width, std::int64_t height, CanvasLayout& layout) {
  if (const Status limits = CheckDimensions(width, height); limits != Status::Ok) return limits;
  // The narrowing cast loses nothing after the check; width 5 needs 15 bytes and gets a stride of
  // 16.
  const std::size_t stride = BgrStride(static_cast<int>(width));
  const std::uint64_t bytes = std::uint64_t{stride} * static_cast<std::uint64_t>(height);
  // Within the limits this always fits, even in 32 bits; checked all the same.
  if (bytes > std::numeric_limits<std::size_t>::max()) return Status::TooLarge;
  layout = {static_cast<int>(width), static_cast<int>(height), stride, static_cast<std::size_t>(bytes)};
  return Status::Ok;
}

Status Canvas::AllocateRows(int width, int height, Fill fill) {
  CanvasLayout layout;
  if (const Status limits = MeasureCanvas(width, height, layout); limits != Status::Ok) return limits;
  return Reserve(layout, fill);
}

}  // namespace nv
