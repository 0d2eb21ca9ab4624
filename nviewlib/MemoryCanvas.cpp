#include "MemoryCanvas.h"

#include <cstring>

namespace nv {

Status MemoryCanvas::AllocateRows(int width, int height, bool white) {
  if (const Status limits = CheckDimensions(width, height); limits != Status::Ok) return limits;
  const std::size_t stride = BgrStride(width);
  const std::size_t size = stride * static_cast<std::size_t>(height);
  // Release the old rows first, so that a re-allocation never holds both.
  pixels_.reset();
  width_ = height_ = 0;
  stride_ = 0;
  // calloc of a large block takes fresh pages from the system, already zero,
  // without a pass over them.
  pixels_.reset(static_cast<std::uint8_t*>(white ? std::malloc(size) : std::calloc(size, 1)));
  if (!pixels_) return Status::OutOfMemory;
  if (white) std::memset(pixels_.get(), 0xFF, size);
  width_ = width;
  height_ = height;
  stride_ = stride;
  return Status::Ok;
}

Status MemoryCanvas::Allocate(int width, int height) { return AllocateRows(width, height, true); }

Status MemoryCanvas::AllocateUnfilled(int width, int height) { return AllocateRows(width, height, false); }

std::unique_ptr<Canvas> MakeMemoryCanvas() { return std::make_unique<MemoryCanvas>(); }

}  // namespace nv
