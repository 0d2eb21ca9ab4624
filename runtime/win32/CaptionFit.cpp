#include "runtime/win32/CaptionFit.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cstdint>

namespace rt::win32 {

namespace {

// The margins a button keeps around its text (version 6 of the common
// controls); none before that.
RECT TextMargins(HWND button) {
  RECT margins{};
  if (SendMessageW(button, BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margins)) == FALSE) margins = RECT{};
  return margins;
}

// The client area's insets that a theme part keeps for its content.
RECT ContentInsets(HTHEME theme, HWND window, int part, int state) {
  RECT client{};
  GetClientRect(window, &client);
  RECT content = client;
  HDC dc = GetDC(window);
  if (FAILED(GetThemeBackgroundContentRect(theme, dc, part, state, &client, &content))) content = client;
  ReleaseDC(window, dc);
  return RECT{content.left - client.left, content.top - client.top, client.right - content.right,
              client.bottom - content.bottom};
}

// How far a line's ink reaches: drawn on a white bitmap, the last column
// that is not white. Advance widths run past the last glyph, and a caption
// whose ink fits shows whole.
int InkWidth(HWND window, HFONT font, const std::wstring& caption) {
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(window, screen);
  if (dc == nullptr) return 0;
  const HGDIOBJ previousFont = SelectObject(dc, font);
  RECT line{0, 0, 0, 0};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &line, DT_CALCRECT | DT_SINGLELINE);
  const int width = std::max(1, static_cast<int>(line.right) + 8);
  const int height = std::max(1, static_cast<int>(line.bottom));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int reach = line.right;  // without a bitmap, the advance widths
  if (bitmap != nullptr && bits != nullptr) {
    const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &all, DT_SINGLELINE);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    reach = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = width - 1; x >= reach; --x) {
        if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
             0xFFFFFFu) != 0xFFFFFFu) {
          reach = x + 1;
          break;
        }
      }
    }
    SelectObject(dc, previousBitmap);
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  SelectObject(dc, previousFont);
  DeleteDC(dc);
  return reach;
}

}  // namespace

CaptionLayout BesideCheckMark(HWND button, HFONT font) {
  const bool wraps = (GetWindowLongW(button, GWL_STYLE) & BS_MULTILINE) != 0;
  if (HTHEME theme = GetWindowTheme(button)) {
    // A themed button draws its mark at the part's size, its caption six
    // pixels after it.
    const bool option = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_RADIOBUTTON;
    const int part = option ? BP_RADIOBUTTON : BP_CHECKBOX;
    RECT insets = ContentInsets(theme, button, part, 1);
    SIZE mark{13, 13};
    HDC dc = GetDC(button);
    if (FAILED(GetThemePartSize(theme, dc, part, 1, nullptr, TS_DRAW, &mark))) mark = SIZE{13, 13};
    ReleaseDC(button, dc);
    insets.left += mark.cx + 6;
    return {insets, wraps};
  }
  RECT insets = TextMargins(button);
  int digit = 0;
  if (HDC dc = GetDC(button)) {
    const HGDIOBJ previous = SelectObject(dc, font);
    GetCharWidthW(dc, L'0', L'0', &digit);
    SelectObject(dc, previous);
    ReleaseDC(button, dc);
  }
  // Unthemed: the mark, then half a digit's width.
  insets.left += GetSystemMetrics(SM_CXMENUCHECK) + digit / 2;
  return {insets, wraps};
}

CaptionLayout OnButtonFace(HWND button) {
  if (HTHEME theme = GetWindowTheme(button)) return {ContentInsets(theme, button, BP_PUSHBUTTON, PBS_NORMAL), false};
  RECT insets = TextMargins(button);
  InflateRect(&insets, 2, 2);  // the raised face's edge
  return {insets, false};
}

CaptionLayout OnFrameEdge(HWND frame) {
  RECT insets = TextMargins(frame);
  if (GetWindowTheme(frame) != nullptr) {
    insets.left += 12;  // a themed frame's caption starts twelve pixels in, and may run to its edge
  } else {
    insets.left += 7;
    insets.right += 7;
  }
  return {insets, false};
}

CaptionLayout InLabel() { return {RECT{}, true}; }

std::optional<int> CaptionHeight(HWND window, HFONT font, const std::wstring& caption, int width, bool wraps,
                                 int dotsPerInch) {
  if (width <= 0) return std::nullopt;
  HDC dc = GetDC(window);
  if (dc == nullptr) return std::nullopt;
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT text{0, 0, width, 0};
  const int height = DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                               DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  if (height <= 0) return std::nullopt;
  // A wrapped line is no wider than its advance widths. A single line is
  // told by its ink, which stops short of the advance widths in some faces,
  // and keeps a pixel (at 96 dots per inch) clear of the edge.
  if (wraps) {
    if (text.right - text.left > width) return std::nullopt;
  } else if (InkWidth(window, font, caption) > width - MulDiv(1, dotsPerInch, 96)) {
    return std::nullopt;
  }
  return static_cast<int>(text.bottom - text.top);
}

int RoomBelow(const Control& control, const std::vector<Control*>& controls, const PixelScale& pixels,
              int containerBottom) {
  const RECT place = pixels.Place(control);
  int room = containerBottom;
  for (const Control* other : controls) {
    if (other == nullptr || other == &control || other->Container() != control.Container()) continue;
    const RECT below = pixels.Place(*other);
    const bool beside = below.left < place.right && place.left < below.right;
    if (beside && below.top >= place.bottom) room = std::min(room, static_cast<int>(below.top));
  }
  return std::max(room, static_cast<int>(place.bottom));
}

}  // namespace rt::win32
