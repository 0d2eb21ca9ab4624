#include "MemoryCanvas.h"

#include <cstring>
#include <new>

namespace nv {

Status MemoryCanvas::Allocate(int width, int height) {
  if (const Status limits = CheckDimensions(width, height); limits != Status::Ok) return limits;
  const std::size_t stride = BgrStride(width);
  const std::size_t size = stride * static_cast<std::size_t>(height);
  // Release the old rows first, so that a re-allocation never holds both.
  pixels_.reset();
  width_ = height_ = 0;
  stride_ = 0;
  std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[size]);
  if (!pixels) return Status::OutOfMemory;
  std::memset(pixels.get(), 0xFF, size);
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  stride_ = stride;
  return Status::Ok;
}

std::unique_ptr<Canvas> MakeMemoryCanvas() { return std::make_unique<MemoryCanvas>(); }

}  // namespace nv
