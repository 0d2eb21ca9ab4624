#pragma once

#include <windows.h>

namespace e2e {

// The mouse as the user moves and presses it: real input through the
// system, which reaches the window under the pointer in the order given.
// `clicks` presses of the left button at a screen point, in one go (two
// make a double-click).
bool ClickAt(POINT screen, int clicks);

// The centre of a window, in screen coordinates.
POINT CentreOf(HWND window);

}  // namespace e2e
