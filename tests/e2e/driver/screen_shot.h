#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// What the screen shows of a window: its outer rectangle, caption and borders
// included, as 24-bit pixels, rows top first.
struct ScreenShot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgr;  // rows of width * 3 bytes, padded to 4

  bool operator==(const ScreenShot&) const = default;
};

// Copies the window's rectangle from the screen; nothing when the window has
// no area or the screen cannot be read.
std::optional<ScreenShot> TakeScreenShot(HWND window);
// Takes shots until two in a row agree (the window has finished painting),
// at most for `timeoutMs`; the last one taken.
std::optional<ScreenShot> TakeSettledScreenShot(HWND window, DWORD timeoutMs);
// Writes the shot as a Windows bitmap file (rows bottom first, as the format has them).
bool SaveAsBitmap(const ScreenShot& shot, const std::wstring& path);

}  // namespace e2e
