#include "Canvas.h"

namespace nv {

Status CheckDimensions(std::int64_t width, std::int64_t height) {
  if (width <= 0 || height <= 0) return Status::BadHeader;
  if (width > kMaxDimension || height > kMaxDimension) return Status::TooWide;
  if (width * height > kMaxPixels) return Status::TooLarge;
  return Status::Ok;
}

}  // namespace nv
