/*
 * Passes drawing calls on to GDI, with handles carried as plain integers and cast back at each
 * call; a stretch copy is first offered to the picture boxes, when there are any.
 */
#include "runtime/win32/ports/GdiWin.h"

#include <windows.h>

namespace rt::win32 {

namespace {

HDC ToDc(std::uintptr_t handle) { return reinterpret_cast<HDC>(handle); }

}  // namespace

std::uintptr_t GdiWin::CreateCompatibleDC(std::uintptr_t hdc) {
  return reinterpret_cast<std::uintptr_t>(::CreateCompatibleDC(ToDc(hdc)));
}

std::uintptr_t GdiWin::SelectObject(std::uintptr_t hdc, std::uintptr_t object) {
  return reinterpret_cast<std::uintptr_t>(::SelectObject(ToDc(hdc), reinterpret_cast<HGDIOBJ>(object)));
}

bool GdiWin::StretchBlt(std::uintptr_t dest, int x, int y, int w, int h, std::uintptr_t src, int sx, int sy, int sw,
                        int sh, std::uint32_t rop) {
  // Into a picture box's image: the box decides when to draw it.
  if (pictures_ != nullptr) {
    // An empty answer leaves the copy to GDI below. A false inside the optional is still an
    // answer: it is returned, and GDI does not try again.
    if (const std::optional<bool> copied = pictures_->CopyInto(ToDc(dest), x, y, w, h, ToDc(src), sx, sy, sw, sh, rop))
      return *copied;
  }
  return ::StretchBlt(ToDc(dest), x, y, w, h, ToDc(src), sx, sy, sw, sh, rop) != FALSE;
}

bool GdiWin::DeleteDC(std::uintptr_t hdc) { return ::DeleteDC(ToDc(hdc)) != FALSE; }

}  // namespace rt::win32
