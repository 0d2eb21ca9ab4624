#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "runtime/win32/ports/PictureCopies.h"
#include "runtime/win32/view/PictureSurfaceWin.h"

namespace rt::win32 {

// The live picture box images of one view, for the ports that copy into
// them (GdiWin) and change the bitmap they copy from (ImageLibraryWin). The
// window's thread is the only one that adds, draws or removes them.
class PictureSurfaces final : public PictureCopies {
 public:
  // `surface` must be removed before it goes.
  void Add(PictureSurfaceWin& surface) { surfaces_.push_back(&surface); }
  void Remove(const PictureSurfaceWin& surface);

  std::optional<bool> CopyInto(HDC dest, int x, int y, int w, int h, HDC source, int sx, int sy, int sw, int sh,
                               DWORD rop) override;
  void Settle() override;

 private:
  std::vector<PictureSurfaceWin*> surfaces_;
};

}  // namespace rt::win32
