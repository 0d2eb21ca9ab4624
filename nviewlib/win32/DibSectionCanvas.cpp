#include "DibSectionCanvas.h"

#include <cstring>

namespace nv {

DibSectionCanvas::~DibSectionCanvas() { Release(); }

void DibSectionCanvas::Release() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
  stride_ = 0;
}

Status DibSectionCanvas::Reserve(const CanvasLayout& layout, Fill fill) {
  Release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = layout.width;
  info.bmiHeader.biHeight = -layout.height;  // negative: top-down, row 0 is the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) {
    if (bitmap) DeleteObject(bitmap);
    return Status::OutOfMemory;
  }
  bitmap_ = bitmap;
  bits_ = static_cast<std::uint8_t*>(bits);
  width_ = layout.width;
  height_ = layout.height;
  stride_ = layout.stride;
  if (fill == Fill::White) std::memset(bits_, 0xFF, layout.bytes);
  return Status::Ok;
}

}  // namespace nv
