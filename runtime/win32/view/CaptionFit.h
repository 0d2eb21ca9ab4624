#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Control.h"
#include "runtime/win32/view/PixelScale.h"

namespace rt::win32 {

// Whether a caption shows whole in its laid-out box. The laid-out sizes
// were made for Tahoma 8 at 96 dots per inch; at other resolutions, or in
// another face where Tahoma is missing, a caption may need more lines than
// its box holds, or a line may not fit its width.

// Where captions are measured: one memory device context and one bitmap,
// kept while the view lives, for every control's caption. A window's own
// device context, and a context and a bitmap made for each measurement,
// cost the same results many times over at start-up.
class CaptionMeter {
 public:
  CaptionMeter();
  ~CaptionMeter();
  CaptionMeter(const CaptionMeter&) = delete;
  CaptionMeter& operator=(const CaptionMeter&) = delete;

  // Compatible with the screen: its resolution and its fonts.
  HDC Dc() const { return dc_; }
  // How far `caption` in `font` reaches: the last column of its ink, on one
  // line, or wrapped at `wrapWidth` when that is given. Advance widths run
  // past the last glyph, and a caption whose ink fits shows whole.
  int InkWidth(HFONT font, const std::wstring& caption, int wrapWidth = 0);

 private:
  // A bitmap of at least this size, selected into the context.
  bool Reserve(int width, int height);

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ firstBitmap_ = nullptr;
  const std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Where a window draws its caption: its client area less the insets, on
// one line or wrapped at its width.
struct CaptionLayout {
  RECT insets{};
  bool wraps = false;
};

// Where each kind of window draws its caption in `font`, as the system's
// controls lay it out, themed or not.
// A check box or option button: beside its mark; wrapped when the button
// is multi-line.
CaptionLayout BesideCheckMark(HWND button, HFONT font, CaptionMeter& meter);
// A command button: inside its face, on one line.
CaptionLayout OnButtonFace(HWND button, CaptionMeter& meter);
// A frame: on its top edge, on one line.
CaptionLayout OnFrameEdge(HWND frame);
// A label: its whole client area, wrapped.
CaptionLayout InLabel();

// The height of the caption's lines in `font`, `width` pixels wide; nothing
// when they do not fit that width (a wrapped line's advance widths, or the
// one line's ink, reach further).
std::optional<int> CaptionHeight(CaptionMeter& meter, HFONT font, const std::wstring& caption, int width, bool wraps,
                                 int dotsPerInch);

// The lowest bottom edge, in its container's pixels, that the control may
// grow to: the top of the first control below it that it would run into,
// or the container's bottom, `containerBottom`.
int RoomBelow(const Control& control, const std::vector<Control*>& controls, const PixelScale& pixels,
              int containerBottom);

}  // namespace rt::win32
