/*
 * Finds the picture box image that a device context belongs to and passes copies on to it, and
 * settles noted copies across the registered images.
 */
#include "runtime/win32/view/PictureSurfaces.h"

#include <algorithm>

namespace rt::win32 {

void PictureSurfaces::Remove(const PictureSurfaceWin& surface) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &surface), surfaces_.end());
}

std::optional<bool> PictureSurfaces::CopyInto(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw,
                                              int sh, DWORD rop) {
  for (PictureSurfaceWin* surface : surfaces_) {
    if (surface->Owns(dest)) return surface->StretchBltInto(x, y, w, h, source, sx, sy, sw, sh, rop);
  }
  // An empty result means the destination is none of these images; false means the copy itself
  // failed.
  return std::nullopt;
}

void PictureSurfaces::Settle() {
  for (PictureSurfaceWin* surface : surfaces_) surface->SettleCopy();
}

}  // namespace rt::win32
