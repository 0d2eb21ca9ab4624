#pragma once

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "runtime/Control.h"

namespace rt::win32 {

// Twips into pixels with the screen's twips-per-pixel factors (15 at 96
// dots per inch): the one place where the view converts geometry.
struct PixelScale {
  double twipsPerPixelX = 15;
  double twipsPerPixelY = 15;

  int X(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelX)); }
  int Y(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelY)); }
  int DotsPerInchY() const { return static_cast<int>(std::lround(1440.0 / twipsPerPixelY)); }
  // The control's laid-out place in its container, in pixels.
  RECT Place(const Control& control) const {
    const int left = X(control.Left());
    const int top = Y(control.Top());
    return RECT{left, top, left + std::max(0, X(control.Width())), top + std::max(0, Y(control.Height()))};
  }
};

}  // namespace rt::win32
