#pragma once

#include <windows.h>

#include <optional>

namespace rt::win32 {

// The picture boxes' images, which may put off the picture load's one-to-one
// copy of the library's bitmap until something looks at them (the view's
// PictureSurfaces). The rule that keeps a put-off copy right: it is drawn
// before the bitmap it reads from changes or goes. The two ports that touch
// that bitmap are handed this object (app/win32/main.cpp): GdiWin passes it
// every copy, ImageLibraryWin settles it before each load and before the
// library is let go.
class PictureCopies {
 public:
  virtual ~PictureCopies() = default;
  // A copy into `dest`: its result when `dest` is a picture box's image,
  // which takes the copy over; nothing otherwise, for GDI to draw.
  virtual std::optional<bool> CopyInto(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                                       DWORD rop) = 0;
  // Draws every copy put off.
  virtual void Settle() = 0;
};

}  // namespace rt::win32
