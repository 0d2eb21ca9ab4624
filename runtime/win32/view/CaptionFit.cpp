#include "runtime/win32/view/CaptionFit.h"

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
RECT ContentInsets(HTHEME theme, HWND window, int part, int state, HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  RECT content = client;
  if (FAILED(GetThemeBackgroundContentRect(theme, dc, part, state, &client, &content))) content = client;
  return RECT{content.left - client.left, content.top - client.top, client.right - content.right,
              client.bottom - content.bottom};
}

}  // namespace

CaptionMeter::CaptionMeter() : dc_(CreateCompatibleDC(nullptr)) {}

CaptionMeter::~CaptionMeter() {
  if (dc_ == nullptr) return;
  if (firstBitmap_ != nullptr) SelectObject(dc_, firstBitmap_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  DeleteDC(dc_);
}

bool CaptionMeter::Reserve(int width, int height) {
  if (pixels_ != nullptr && width <= width_ && height <= height_) return true;
  if (dc_ == nullptr) return false;
  // Grown with room to spare: the next captions mostly fit.
  const int newWidth = std::max({width, width_, 256});
  const int newHeight = std::max({height, height_, 32});
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = newWidth;
  info.bmiHeader.biHeight = -newHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP made = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (made == nullptr || bits == nullptr) {
    if (made != nullptr) DeleteObject(made);
    return false;
  }
  const HGDIOBJ displaced = SelectObject(dc_, made);
  if (firstBitmap_ == nullptr) firstBitmap_ = displaced;
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = made;
  pixels_ = static_cast<const std::uint32_t*>(bits);
  width_ = newWidth;
  height_ = newHeight;
  return true;
}

int CaptionMeter::InkWidth(HFONT font, const std::wstring& caption, int wrapWidth) {
  if (dc_ == nullptr) return 0;
  const HGDIOBJ previousFont = SelectObject(dc_, font);
  const UINT format = wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
  RECT line{0, 0, std::max(0, wrapWidth), 0};
  DrawTextW(dc_, caption.c_str(), static_cast<int>(caption.size()), &line, DT_CALCRECT | format);
  const int width = std::max(1, static_cast<int>(std::max(line.right, static_cast<LONG>(wrapWidth))) + 8);
  const int height = std::max(1, static_cast<int>(line.bottom));
  int reach = line.right;  // without a bitmap, the advance widths
  if (Reserve(width, height)) {
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(0, 0, 0));
    // Wrapped where the control wraps it: at its width.
    RECT text{0, 0, wrapWidth > 0 ? wrapWidth : width, height};
    DrawTextW(dc_, caption.c_str(), static_cast<int>(caption.size()), &text, format);
    GdiFlush();
    reach = 0;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      for (int x = width - 1; x >= reach; --x) {
        if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu) {
          reach = x + 1;
          break;
        }
      }
    }
  }
  SelectObject(dc_, previousFont);
  return reach;
}

CaptionLayout BesideCheckMark(HWND button, HFONT font, CaptionMeter& meter) {
  const bool wraps = (GetWindowLongW(button, GWL_STYLE) & BS_MULTILINE) != 0;
  if (HTHEME theme = GetWindowTheme(button)) {
    // A themed button draws its mark at the part's size, its caption six
    // pixels after it.
    const bool option = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_RADIOBUTTON;
    const int part = option ? BP_RADIOBUTTON : BP_CHECKBOX;
    RECT insets = ContentInsets(theme, button, part, 1, meter.Dc());
    SIZE mark{13, 13};
    if (FAILED(GetThemePartSize(theme, meter.Dc(), part, 1, nullptr, TS_DRAW, &mark))) mark = SIZE{13, 13};
    insets.left += mark.cx + 6;
    return {insets, wraps};
  }
  RECT insets = TextMargins(button);
  int digit = 0;
  if (HDC dc = meter.Dc()) {
    const HGDIOBJ previous = SelectObject(dc, font);
    GetCharWidthW(dc, L'0', L'0', &digit);
    SelectObject(dc, previous);
  }
  // Unthemed: the mark, then half a digit's width.
  insets.left += GetSystemMetrics(SM_CXMENUCHECK) + digit / 2;
  return {insets, wraps};
}

CaptionLayout OnButtonFace(HWND button, CaptionMeter& meter) {
  if (HTHEME theme = GetWindowTheme(button)) {
    return {ContentInsets(theme, button, BP_PUSHBUTTON, PBS_NORMAL, meter.Dc()), false};
  }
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

std::optional<int> CaptionHeight(CaptionMeter& meter, HFONT font, const std::wstring& caption, int width, bool wraps,
                                 int dotsPerInch) {
  if (width <= 0) return std::nullopt;
  HDC dc = meter.Dc();
  if (dc == nullptr) return std::nullopt;
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT text{0, 0, width, 0};
  const int height = DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                               DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  if (height <= 0) return std::nullopt;
  // A single line is told by its ink, which stops short of the advance
  // widths in some faces, and keeps a pixel (at 96 dots per inch) clear of
  // the edge. Wrapped lines are broken at their advance widths, which the
  // screen may measure a pixel or two narrower than this context does (a
  // word that wraps here stays on its line there), and draws a pixel wider:
  // broken as the roomier measure would break them, every line's ink still
  // keeps two pixels clear, or the longest loses its last column on screen.
  if (wraps) {
    const int slack = MulDiv(2, dotsPerInch, 96);
    if (text.right - text.left > width) return std::nullopt;
    if (meter.InkWidth(font, caption, width + slack) > width - slack) return std::nullopt;
  } else if (meter.InkWidth(font, caption) > width - MulDiv(1, dotsPerInch, 96)) {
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
