#pragma once

#include "runtime/Platform.h"

namespace rt::win32 {

class GdiWin final : public Gdi {
 public:
  std::uintptr_t CreateCompatibleDC(std::uintptr_t hdc) override;
  std::uintptr_t SelectObject(std::uintptr_t hdc, std::uintptr_t object) override;
  bool StretchBlt(std::uintptr_t dest, int x, int y, int w, int h, std::uintptr_t src, int sx, int sy, int sw, int sh,
                  std::uint32_t rop) override;
  bool DeleteDC(std::uintptr_t hdc) override;
};

}  // namespace rt::win32
