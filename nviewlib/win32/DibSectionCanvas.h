#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "codecs/Canvas.h"

namespace nv {

// Keeps the DIB section of the latest released canvas for the next canvas of
// the same size: a batch of pictures of one size then decodes into one
// bitmap whose memory is already in place, instead of taking and zeroing
// fresh pages from the system for every picture. A section of another size
// is deleted before the new one is made, so two are never held. A section
// that a caller deleted (its handle no longer names a DIB section with these
// bits) is never written, nor deleted again: it is forgotten.
class DibSectionPool {
 public:
  DibSectionPool() = default;
  ~DibSectionPool() { Release(); }
  DibSectionPool(const DibSectionPool&) = delete;
  DibSectionPool& operator=(const DibSectionPool&) = delete;

  // The kept section if it has this size (and then the pool is empty), or null.
  HBITMAP Take(int width, int height, std::uint8_t*& bits);
  // Keeps the section, deleting the one kept before.
  void Give(HBITMAP bitmap, std::uint8_t* bits, int width, int height);
  void Release();

 private:
  HBITMAP bitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Whether `bitmap` is still the DIB section of these bits and this size:
// false once its owner deleted it (and its handle may name another object).
bool IsSection(HBITMAP bitmap, const std::uint8_t* bits, int width, int height);

// A canvas whose rows are the bits of a GDI DIB section: 24-bit, top-down,
// rows padded to 4 bytes, exactly the canvas layout. So the decoders write
// straight into the bitmap that NViewLibLoad hands out, with no copy, and a
// caller can select it into a memory DC compatible with the display.
class DibSectionCanvas final : public Canvas {
 public:
  // With a pool, the canvas takes its section from it when the size fits
  // and gives it back when released.
  explicit DibSectionCanvas(DibSectionPool* pool = nullptr) : pool_(pool) {}
  ~DibSectionCanvas() override;
  DibSectionCanvas(const DibSectionCanvas&) = delete;
  DibSectionCanvas& operator=(const DibSectionCanvas&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::size_t Stride() const override { return stride_; }
  std::uint8_t* Row(int y) override { return bits_ + static_cast<std::size_t>(y) * stride_; }

  // The bitmap, owned by this canvas; null before a successful Allocate.
  HBITMAP Bitmap() const { return bitmap_; }
  bool Intact() const override { return bitmap_ == nullptr || IsSection(bitmap_, bits_, width_, height_); }

 private:
  // The section's memory comes from the system already zeroed, or from the
  // pool holding an earlier picture: filled white only when asked.
  Status Reserve(const CanvasLayout& layout, Fill fill) override;
  void Release();

  DibSectionPool* pool_;
  HBITMAP bitmap_ = nullptr;
  std::uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
};

}  // namespace nv
