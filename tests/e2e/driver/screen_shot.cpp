/*
 * Captures a window's rectangle from the screen with GDI, waits for it to stop changing, and
 * writes it as a BMP file. RowBytes gives the shared row layout: the capture buffer, the 24-bit
 * GetDIBits call and the file use the same padded rows, so rows can be copied whole. Because the
 * pixels come from the screen, a window lying over the target is captured too.
 */
#include "screen_shot.h"

#include "files.h"

namespace e2e {

namespace {

// Rounds up to whole 4-byte units, as DIB rows need: width 5 gives 15 bytes, stored in 16.
int RowBytes(int width) { return (width * 3 + 3) / 4 * 4; }

}  // namespace

std::optional<ScreenShot> TakeScreenShot(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r) || r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  ScreenShot shot;
  shot.width = r.right - r.left;
  shot.height = r.bottom - r.top;
  shot.bgr.resize(static_cast<size_t>(RowBytes(shot.width)) * shot.height);

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // The screen, not the window's own painting: another process's window
  // cannot be asked to draw into our device context.
  bool copied = BitBlt(memory, 0, 0, shot.width, shot.height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
  // GetDIBits needs a bitmap that is not selected into a device context, so the old one goes back
  // first.
  SelectObject(memory, previous);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;  // rows top first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  copied = copied && GetDIBits(memory, bitmap, 0, shot.height, shot.bgr.data(), &info, DIB_RGB_COLORS) == shot.height;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!copied) return std::nullopt;
  return shot;
}

std::optional<ScreenShot> TakeSettledScreenShot(HWND window, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  std::optional<ScreenShot> last = TakeScreenShot(window);
  while (GetTickCount64() < deadline) {
    Sleep(150);
    std::optional<ScreenShot> next = TakeScreenShot(window);
    if (next && last && *next == *last) return next;
    // A failed shot leaves the last good one in place, to be compared with the next.
    if (next) last = std::move(next);
  }
  return last;
}

bool SaveAsBitmap(const ScreenShot& shot, const std::wstring& path) {
  const int rowBytes = RowBytes(shot.width);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = shot.width;
  header.biHeight = shot.height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(rowBytes) * shot.height;
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + header.biSizeImage;

  std::vector<std::uint8_t> bytes(file.bfSize);
  memcpy(bytes.data(), &file, sizeof file);
  memcpy(bytes.data() + sizeof file, &header, sizeof header);
  for (int y = 0; y < shot.height; ++y) {
    // The file has the bottom row first, the shot the top row: with height 3, file row 0 is shot
    // row 2.
    const std::uint8_t* row = shot.bgr.data() + static_cast<size_t>(shot.height - 1 - y) * rowBytes;
    memcpy(bytes.data() + file.bfOffBits + static_cast<size_t>(y) * rowBytes, row, rowBytes);
  }
  return WriteBytes(path, bytes);
}

}  // namespace e2e
