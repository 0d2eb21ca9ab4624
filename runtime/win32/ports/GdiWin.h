#pragma once

#include "runtime/Platform.h"
#include "runtime/win32/ports/PictureCopies.h"

namespace rt::win32 {

// The four GDI calls; a copy into a picture box's image goes to `pictures`,
// which may put it off.
class GdiWin final : public Gdi {
 public:
  explicit GdiWin(PictureCopies* pictures = nullptr) : pictures_(pictures) {}
  std::uintptr_t CreateCompatibleDC(std::uintptr_t hdc) override;
  std::uintptr_t SelectObject(std::uintptr_t hdc, std::uintptr_t object) override;
  bool StretchBlt(std::uintptr_t dest, int x, int y, int w, int h, std::uintptr_t src, int sx, int sy, int sw, int sh,
                  std::uint32_t rop) override;
  bool DeleteDC(std::uintptr_t hdc) override;

 private:
  PictureCopies* pictures_;
};

}  // namespace rt::win32
