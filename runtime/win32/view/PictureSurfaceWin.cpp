/*
 * Keeps a picture in a memory bitmap and puts off clearing and whole-picture copies until the
 * pixels are needed. Cls, Resize and StretchBltInto set pending_; Settle carries out what it notes
 * and is called before the pixels are read or drawn over. A later Cls replaces a noted copy, so
 * that copy is never drawn. Until it is settled, a noted copy depends on a bitmap this class does
 * not own, which must stay unchanged and alive.
 */
#include "runtime/win32/view/PictureSurfaceWin.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "runtime/win32/ports/SystemText.h"

namespace rt::win32 {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;

// The low byte goes first, as the bitmap format wants it: 0x1234 is stored as 34 12.
void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a 24-bit bottom-up bitmap.
std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> BitmapHeaders(int width, int height,
                                                                          std::uint32_t imageSize) {
  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> h{};
  h[0] = 'B';
  h[1] = 'M';
  // The file size counts both headers, 14 + 40 = 54 bytes, and the pixels start right after them,
  // at offset 54.
  Put32(&h[2], static_cast<std::uint32_t>(h.size()) + imageSize);
  Put32(&h[10], static_cast<std::uint32_t>(h.size()));
  std::uint8_t* info = &h[kFileHeaderSize];
  Put32(info + 0, kInfoHeaderSize);
  Put32(info + 4, static_cast<std::uint32_t>(width));
  Put32(info + 8, static_cast<std::uint32_t>(height));
  Put16(info + 12, 1);   // planes
  Put16(info + 14, 24);  // bits per pixel
  Put32(info + 16, BI_RGB);
  Put32(info + 20, imageSize);
  Put32(info + 24, 3780);  // 96 dots per inch, in dots per metre
  Put32(info + 28, 3780);
  return h;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so the data goes out in pieces of at most 16 MiB. A short
    // write counts as a failure.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 24));
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written != chunk) return false;
    bytes += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace

// Adding 3 and clearing the two low bits rounds up to a multiple of 4: width 5 gives 15 bytes,
// padded to 16, while width 4 gives 12 and stays 12.
std::size_t BitmapStride(int width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3); }

PictureSurfaceWin::PictureSurfaceWin() : backColor_(GetSysColor(COLOR_BTNFACE)) {
  dc_ = CreateCompatibleDC(nullptr);
  // The bitmap the device context was born with is kept, to be selected back whenever ours has to
  // be deleted: a bitmap cannot be deleted while it is selected.
  if (dc_ != nullptr) initialBitmap_ = GetCurrentObject(dc_, OBJ_BITMAP);
}

PictureSurfaceWin::~PictureSurfaceWin() {
  if (dc_ != nullptr) {
    SelectObject(dc_, initialBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void PictureSurfaceWin::Resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns early, so the image and whatever is noted for it stay as they are.
  if (dc_ == nullptr || (width == width_ && height == height_)) return;

  // The old image goes first: the program clears the box before it resizes
  // it, so nothing of it is kept, and a large picture is never held twice.
  SelectObject(dc_, initialBitmap_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  HBITMAP fresh = nullptr;
  void* freshBits = nullptr;
  if (width > 0 && height > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as the bitmap file holds it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    fresh = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &freshBits, nullptr, 0);
  }
  if (fresh != nullptr) SelectObject(dc_, fresh);
  // A size that cannot be had (too large for memory) leaves no image, as a
  // size of 0 does: drawing into the device context then changes nothing.
  bitmap_ = fresh;
  bits_ = freshBits;
  width_ = fresh != nullptr ? width : 0;
  height_ = fresh != nullptr ? height : 0;
  // The new bitmap owes a background fill, which also lets a whole-picture copy that follows be
  // noted instead of drawn.
  pending_ = fresh != nullptr ? Pending::Background : Pending::None;
}

void PictureSurfaceWin::FillBackground() {
  RECT all{0, 0, width_, height_};
  HBRUSH background = CreateSolidBrush(backColor_);
  FillRect(dc_, &all, background);
  DeleteObject(background);
}

// Carries out the noted work once; pending_ is reset first, so a second call does nothing. For a
// noted 100 by 80 copy into a 120 by 80 image, the background is filled first because 100 < 120,
// and the copy is then drawn over it. A copy that covers the whole image skips the fill.
void PictureSurfaceWin::Settle() {
  const Pending pending = pending_;
  pending_ = Pending::None;
  if (pending == Pending::None || bitmap_ == nullptr) return;
  const int w = std::min(copyWidth_, width_);
  const int h = std::min(copyHeight_, height_);
  // The background shows wherever the copy does not reach.
  if (pending == Pending::Background || w < width_ || h < height_) FillBackground();
  if (pending != Pending::Copy || w <= 0 || h <= 0) return;
  HDC source = CreateCompatibleDC(dc_);
  HGDIOBJ displaced = SelectObject(source, copySource_);
  if (displaced != nullptr) {
    BitBlt(dc_, 0, 0, w, h, source, 0, 0, SRCCOPY);
    SelectObject(source, displaced);
  }
  DeleteDC(source);
}

// Fetch the handle anew for each drawing: after a later Cls, the noted fill would cover anything
// drawn through a handle kept from before.
std::uintptr_t PictureSurfaceWin::Hdc() {
  Settle();
  return reinterpret_cast<std::uintptr_t>(dc_);
}

bool PictureSurfaceWin::StretchBltInto(int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                                       DWORD rop) {
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(source, OBJ_BITMAP));
  // A copy can wait only if it starts at 0,0 on both sides, is not scaled, is a plain SRCCOPY, and
  // lands on an image still owed its background, which Settle then fills around it.
  if (pending_ == Pending::Background && x == 0 && y == 0 && sx == 0 && sy == 0 && w == sw && h == sh &&
      rop == SRCCOPY && w > 0 && h > 0 && bitmap != nullptr) {
    BITMAP info{};
    // The bitmap must hold the whole area asked for, since Settle later reads it from 0,0 at this
    // size.
    if (GetObjectW(bitmap, sizeof info, &info) == static_cast<int>(sizeof info) && info.bmWidth >= w &&
        info.bmHeight >= h) {
      pending_ = Pending::Copy;
      copySource_ = bitmap;
      copyWidth_ = w;
      copyHeight_ = h;
      return true;
    }
  }
  // Any other copy is drawn at once, after the noted work, so that the older fill or copy cannot
  // land on top of it.
  Settle();
  return ::StretchBlt(dc_, x, y, w, h, source, sx, sy, sw, sh, rop) != FALSE;
}

void PictureSurfaceWin::Paint(HDC dc, const RECT& area) {
  Settle();
  HBRUSH background = CreateSolidBrush(backColor_);
  if (bitmap_ != nullptr) {
    BitBlt(dc, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
    // Two strips cover what the image does not reach. For a 100 by 80 image in a 120 by 100 area,
    // the right one spans x 100 to 120 at full height and the lower one y 80 to 100 under the
    // image.
    const RECT right{width_, 0, std::max(area.right, static_cast<LONG>(width_)), area.bottom};
    const RECT below{0, height_, width_, std::max(area.bottom, static_cast<LONG>(height_))};
    FillRect(dc, &right, background);
    FillRect(dc, &below, background);
  } else {
    FillRect(dc, &area, background);
  }
  DeleteObject(background);
}

void PictureSurfaceWin::Cls() {
  if (bitmap_ != nullptr) pending_ = Pending::Background;
}

void PictureSurfaceWin::Refresh() {
  // A hidden box has nothing on screen to renew: once shown, it is painted
  // whole.
  if (window_ != nullptr && IsWindowVisible(window_) != FALSE) InvalidateRect(window_, nullptr, FALSE);
}

bool PictureSurfaceWin::SaveBitmap(const std::wstring& path) {
  if (bitmap_ == nullptr || bits_ == nullptr || !UsablePath(path)) return false;
  Settle();
  // The size is computed in 64 bits because the file's size field has 32, headers included. A
  // picture too large for it is refused before the file is created, so an existing file at that
  // path is left alone.
  const std::uint64_t imageSize =
      static_cast<std::uint64_t>(BitmapStride(width_)) * static_cast<std::uint64_t>(height_);
  if (imageSize > 0xFFFFFFFFu - kFileHeaderSize - kInfoHeaderSize) return false;
  GdiFlush();  // drawing into a DIB section may still be queued
  const auto headers = BitmapHeaders(width_, height_, static_cast<std::uint32_t>(imageSize));

  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The bitmap's memory already has the file's layout, bottom-up with padded rows, so it is
  // written as it is.
  const bool written =
      WriteAll(file, headers.data(), headers.size()) && WriteAll(file, bits_, static_cast<std::size_t>(imageSize));
  const bool closed = CloseHandle(file) != FALSE;
  if (!written || !closed) {
    DeleteFileW(path.c_str());  // a partial bitmap must not be taken for a picture
    return false;
  }
  return true;
}

}  // namespace rt::win32
