/*
 * Turns screen pixels into absolute mouse input. ClickAt builds the whole sequence first and hands
 * it to SendInput in one call, so that no other input gets in between.
 */
#include "user_input.h"

#include <vector>

namespace e2e {

namespace {

// Absolute mouse coordinates run from 0 to 65535 across the primary screen.
LONG Normalised(LONG pixel, int extent) { return static_cast<LONG>((pixel * 65536LL + extent / 2) / extent); }

INPUT Mouse(DWORD flags, POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = Normalised(screen.x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = Normalised(screen.y, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
  return input;
}

}  // namespace

bool ClickAt(POINT screen, int clicks) {
  // Only this first input moves the pointer; with two clicks the list holds five inputs.
  std::vector<INPUT> inputs{Mouse(MOUSEEVENTF_MOVE, screen)};
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(Mouse(MOUSEEVENTF_LEFTDOWN, screen));
    inputs.push_back(Mouse(MOUSEEVENTF_LEFTUP, screen));
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // False when the system took only part of the inputs.
  return sent == inputs.size();
}

POINT CentreOf(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

}  // namespace e2e
