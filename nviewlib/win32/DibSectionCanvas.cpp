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

Status DibSectionCanvas::CreateSection(int width, int height) {
  if (const Status limits = CheckDimensions(width, height); limits != Status::Ok) return limits;
  Release();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // negative: top-down, row 0 is the top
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
  width_ = width;
  height_ = height;
  stride_ = BgrStride(width);
  return Status::Ok;
}

Status DibSectionCanvas::Allocate(int width, int height) {
  if (const Status status = CreateSection(width, height); status != Status::Ok) return status;
  std::memset(bits_, 0xFF, stride_ * static_cast<std::size_t>(height_));
  return Status::Ok;
}

Status DibSectionCanvas::AllocateUnfilled(int width, int height) { return CreateSection(width, height); }

}  // namespace nv
