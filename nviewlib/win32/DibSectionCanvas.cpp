/*
 * Supplies decoders with GDI bitmap memory and hands it on from one picture to the next. Reserve
 * releases the canvas's present section first, which puts it in the pool, and only then asks the
 * pool, so reserving the same size again gets the same bitmap back. A section has one owner at a
 * time, the canvas or the pool, and passing it on clears the giver's fields. Callers can delete a
 * bitmap they were given, so a kept handle goes through IsSection before it is reused or deleted.
 */
#include "DibSectionCanvas.h"

#include <cstdlib>
#include <cstring>

namespace nv {

bool IsSection(HBITMAP bitmap, const std::uint8_t* bits, int width, int height) {
  DIBSECTION section{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for an ordinary bitmap it returns
  // the smaller size of a BITMAP, which fails here.
  if (GetObjectType(bitmap) != OBJ_BITMAP || GetObjectW(bitmap, sizeof section, &section) != sizeof section)
    return false;
  // The height is compared without its sign, since Reserve asks for a negative one to get top-down
  // rows.
  return section.dsBm.bmBits == bits && section.dsBm.bmWidth == width && std::abs(section.dsBmih.biHeight) == height;
}

HBITMAP DibSectionPool::Take(int width, int height, std::uint8_t*& bits) {
  // Deleted by a caller since it was kept: not ours to write or to delete.
  if (bitmap_ != nullptr && !IsSection(bitmap_, bits_, width_, height_)) bitmap_ = nullptr;
  if (bitmap_ == nullptr || width != width_ || height != height_) {
    Release();
    return nullptr;
  }
  HBITMAP bitmap = bitmap_;
  bits = bits_;
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
  return bitmap;
}

void DibSectionPool::Give(HBITMAP bitmap, std::uint8_t* bits, int width, int height) {
  Release();
  bitmap_ = bitmap;
  bits_ = bits;
  width_ = width;
  height_ = height;
}

void DibSectionPool::Release() {
  if (bitmap_ && IsSection(bitmap_, bits_, width_, height_)) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

DibSectionCanvas::~DibSectionCanvas() { Release(); }

void DibSectionCanvas::Release() {
  if (bitmap_ && !IsSection(bitmap_, bits_, width_, height_)) bitmap_ = nullptr;  // a caller deleted it
  if (bitmap_ && pool_) {
    pool_->Give(bitmap_, bits_, width_, height_);
  } else if (bitmap_) {
    DeleteObject(bitmap_);
  }
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
  stride_ = 0;
}

Status DibSectionCanvas::Reserve(const CanvasLayout& layout, Fill fill) {
  Release();
  std::uint8_t* kept = nullptr;
  if (HBITMAP bitmap = pool_ ? pool_->Take(layout.width, layout.height, kept) : nullptr) {
    // Whatever drew into it last must have finished before it is rewritten.
    GdiFlush();
    bitmap_ = bitmap;
    bits_ = kept;
    width_ = layout.width;
    height_ = layout.height;
    stride_ = layout.stride;
    if (fill == Fill::White) std::memset(bits_, 0xFF, layout.bytes);
    return Status::Ok;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = layout.width;
  info.bmiHeader.biHeight = -layout.height;  // negative: top-down, row 0 is the top
  info.bmiHeader.biPlanes = 1;
  // GDI pads rows to 4 bytes, so a width of 5 takes 15 bytes padded to 16, and layout.stride has
  // to agree.
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The canvas stays empty on this path, as Release has already cleared its fields.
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
