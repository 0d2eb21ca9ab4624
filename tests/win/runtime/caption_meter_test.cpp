// The caption meter, which the view keeps for all its captions, measures as
// a window's own device context and a fresh bitmap for each caption do:
// the same line heights and the same ink, whatever it measured before.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/win32/view/CaptionFit.h"

namespace {

using rt::win32::CaptionMeter;

HFONT MakeFont(const wchar_t* face, int pixelHeight) {
  LOGFONTW font{};
  font.lfHeight = -pixelHeight;
  font.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(font.lfFaceName, face);
  return CreateFontIndirectW(&font);
}

// The ink's reach measured the plain way: the screen's context, and a
// white bitmap of the line's own size.
int ReferenceInk(HFONT font, const std::wstring& caption) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ previousFont = SelectObject(dc, font);
  RECT line{};
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &line, DT_CALCRECT | DT_SINGLELINE);
  const int width = std::max(1, static_cast<int>(line.right) + 8);
  const int height = std::max(1, static_cast<int>(line.bottom));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &all, DT_SINGLELINE);
  GdiFlush();
  int reach = 0;
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] &
           0xFFFFFFu) != 0xFFFFFFu) {
        reach = std::max(reach, x + 1);
      }
    }
  }
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  SelectObject(dc, previousFont);
  DeleteDC(dc);
  return reach;
}

// The wrapped or single line's height in a window's own context.
int ReferenceHeight(HWND window, HFONT font, const std::wstring& caption, int width, bool wraps) {
  HDC dc = GetDC(window);
  const HGDIOBJ previous = SelectObject(dc, font);
  RECT text{0, 0, width, 0};
  const int height = DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                               DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, previous);
  ReleaseDC(window, dc);
  return height;
}

struct Measured {
  const wchar_t* caption;
  int pixelHeight;
};

// In this order: a long line that grows the bitmap past its first size, a
// short one after it (ink left of the long one must not count), a taller
// font, and captions whose ink stops short of their advance widths.
const Measured kCaptions[] = {
    {L"Use this as Default", 11},
    {L"A caption far longer than any of the window's, to grow the meter's bitmap beyond its first size", 11},
    {L"low", 11},
    {L"Use as default conversion filetype", 24},
    {L"(*.bmp)", 11},
    {L"All formats", 9},
    {L"f", 30},
    {L"", 11},
};

TEST(CaptionMeterTest, InkIsTheSameAsOnAFreshBitmapWhateverWasMeasuredBefore) {
  CaptionMeter meter;
  ASSERT_NE(meter.Dc(), nullptr);
  for (const wchar_t* face : {L"Tahoma", L"Courier New"}) {
    for (const Measured& m : kCaptions) {
      HFONT font = MakeFont(face, m.pixelHeight);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(meter.InkWidth(font, m.caption), ReferenceInk(font, m.caption))
          << "face " << std::string(face, face + wcslen(face)) << ", height " << m.pixelHeight << ", caption #"
          << (&m - kCaptions);
      DeleteObject(font);
    }
  }
}

TEST(CaptionMeterTest, LineHeightsAreTheWindowsOwn) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CaptionMeter meter;
  const int dotsPerInch = 96;
  for (const Measured& m : kCaptions) {
    if (m.caption[0] == L'\0') continue;
    HFONT font = MakeFont(L"Tahoma", m.pixelHeight);
    for (int width : {40, 120, 2000}) {
      // Wrapped: every width gives lines; single: a width too narrow for
      // the ink gives none.
      const std::optional<int> wrapped = rt::win32::CaptionHeight(meter, font, m.caption, width, true, dotsPerInch);
      RECT probe{0, 0, width, 0};
      HDC dc = GetDC(window);
      const HGDIOBJ previous = SelectObject(dc, font);
      DrawTextW(dc, m.caption, -1, &probe, DT_CALCRECT | DT_WORDBREAK);
      SelectObject(dc, previous);
      ReleaseDC(window, dc);
      if (probe.right - probe.left <= width) {
        ASSERT_TRUE(wrapped.has_value()) << width;
        EXPECT_EQ(*wrapped, ReferenceHeight(window, font, m.caption, width, true)) << width;
      } else {
        EXPECT_FALSE(wrapped.has_value()) << width;
      }
      const std::optional<int> single = rt::win32::CaptionHeight(meter, font, m.caption, width, false, dotsPerInch);
      if (ReferenceInk(font, m.caption) <= width - 1) {
        ASSERT_TRUE(single.has_value()) << width;
        EXPECT_EQ(*single, ReferenceHeight(window, font, m.caption, width, false)) << width;
      } else {
        EXPECT_FALSE(single.has_value()) << width;
      }
    }
    DeleteObject(font);
  }
  DestroyWindow(window);
}

}  // namespace
