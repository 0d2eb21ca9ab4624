#include "MemoryCanvas.h"

#include <cstring>

namespace nv {

Status MemoryCanvas::Reserve(const CanvasLayout& layout, Fill fill) {
  const bool white = fill == Fill::White;
  // Release the old rows first, so that a re-allocation never holds both.
  pixels_.reset();
  width_ = height_ = 0;
  stride_ = 0;
  // calloc of a large block takes fresh pages from the system, already zero,
  // without a pass over them.
  pixels_.reset(static_cast<std::uint8_t*>(white ? std::malloc(layout.bytes) : std::calloc(layout.bytes, 1)));
  if (!pixels_) return Status::OutOfMemory;
  if (white) std::memset(pixels_.get(), 0xFF, layout.bytes);
  width_ = layout.width;
  height_ = layout.height;
  stride_ = layout.stride;
  return Status::Ok;
}

std::unique_ptr<Canvas> MakeMemoryCanvas() { return std::make_unique<MemoryCanvas>(); }

}  // namespace nv
