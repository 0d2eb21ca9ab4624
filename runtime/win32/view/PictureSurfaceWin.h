#pragma once

#include <windows.h>

#include "runtime/Controls.h"

namespace rt::win32 {

// The persistent image of a picture box: a memory device context holding a
// 24-bit bitmap of the box's client size. The program draws into it through
// Hdc(); the box's window shows it when painted.
//
// The image is drawn when something can see it, not before: clearing it and
// the one-to-one copy of a whole picture that loading a picture makes
// (through GdiWin::StretchBlt into CopyTarget(), which PictureSurfaces hands
// to StretchBltInto) are noted, and carried out the first time the image is
// read or drawn into (Hdc, Paint, SaveBitmap), or before the copied bitmap
// can change (SettleCopy, through PictureSurfaces before every library
// load). A batch, which never looks at its hidden box, so neither clears nor
// copies a picture's worth of memory per file.
class PictureSurfaceWin final : public PictureSurface {
 public:
  PictureSurfaceWin();
  ~PictureSurfaceWin() override;
  PictureSurfaceWin(const PictureSurfaceWin&) = delete;
  PictureSurfaceWin& operator=(const PictureSurfaceWin&) = delete;

  // The window that shows the image, nullptr when there is none.
  void SetWindow(HWND window) { window_ = window; }
  // Gives the image a new size, keeping what fits of the old one and
  // filling the rest with the background colour. A size of 0 leaves no image.
  void Resize(int width, int height);
  int ImageWidth() const { return width_; }
  int ImageHeight() const { return height_; }
  void SetBackColor(COLORREF colour) {
    Settle();  // a clearing already made keeps its colour
    backColor_ = colour;
  }
  // Draws the image at 0,0 of `dc` and the background over the rest of `area`.
  void Paint(HDC dc, const RECT& area);

  // The device context, with the image as it stands drawn into it.
  std::uintptr_t Hdc() override;
  std::uintptr_t CopyTarget() override { return reinterpret_cast<std::uintptr_t>(dc_); }
  // A copy from `source` into this image: noted for later when it is a whole
  // picture from a bitmap at 0,0 over a cleared image, else drawn now.
  bool StretchBltInto(int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh, DWORD rop);
  // True when `dc` is this image's device context.
  bool Owns(HDC dc) const { return dc != nullptr && dc == dc_; }
  // Draws a noted copy, before the bitmap it copies from changes.
  void SettleCopy() {
    if (pending_ == Pending::Copy) Settle();
  }
  void Cls() override;
  void Refresh() override;
  // A 24-bit bottom-up Windows bitmap file. False, and no file left behind,
  // when there is no image or the file cannot be written in full.
  bool SaveBitmap(const std::wstring& path) override;

 private:
  // What the image holds beyond its bitmap's pixels.
  enum class Pending { None, Background, Copy };
  void Settle();
  void FillBackground();

  Pending pending_ = Pending::None;
  HBITMAP copySource_ = nullptr;  // Pending::Copy: the bitmap and its size
  int copyWidth_ = 0;
  int copyHeight_ = 0;
  HDC dc_ = nullptr;
  HGDIOBJ initialBitmap_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  COLORREF backColor_;
  HWND window_ = nullptr;
};

// Bytes per row of a 24-bit bitmap: rows are padded to four bytes.
std::size_t BitmapStride(int width);

}  // namespace rt::win32
