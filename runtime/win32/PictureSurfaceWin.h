#pragma once

#include <windows.h>

#include "runtime/Controls.h"

namespace rt::win32 {

// The persistent image of a picture box: a memory device context holding a
// 24-bit bitmap of the box's client size. The program draws into it through
// Hdc(); the box's window shows it when painted.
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
  void SetBackColor(COLORREF colour) { backColor_ = colour; }
  // Draws the image at 0,0 of `dc` and the background over the rest of `area`.
  void Paint(HDC dc, const RECT& area);

  std::uintptr_t Hdc() override { return reinterpret_cast<std::uintptr_t>(dc_); }
  void Cls() override;
  void Refresh() override;
  // A 24-bit bottom-up Windows bitmap file. False, and no file left behind,
  // when there is no image or the file cannot be written in full.
  bool SaveBitmap(const std::wstring& path) override;

 private:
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
