#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace rt::win32 {

// The top-level window of a form and what it is made with: its class, its
// icons and the controls' font.

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;

HINSTANCE Instance();

// Registers the class once; later calls find it registered.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background);

// Creates the hidden form window of the class with the client size in
// pixels, centred in the work area. `self` is the creation parameter.
HWND CreateFormWindow(const wchar_t* windowClass, const std::wstring& caption, int clientWidth, int clientHeight,
                      void* self);

// The program's icon at the system's two sizes, set on the window; the
// system's application icon where the program has none.
class FormIcons {
 public:
  FormIcons() = default;
  ~FormIcons();
  FormIcons(const FormIcons&) = delete;
  FormIcons& operator=(const FormIcons&) = delete;
  void SetOn(HWND window, int iconResource);

 private:
  HICON big_ = nullptr;
  HICON small_ = nullptr;
};

// The fonts of the controls at the screen's resolution: Tahoma at 8 points,
// which every Windows has, and the same face a pixel smaller at a time for
// a caption that does not fit its box in 8 points (another face stands in
// where Tahoma is missing, and it may be wider).
class ControlFonts {
 public:
  ControlFonts() = default;
  ~ControlFonts();
  ControlFonts(const ControlFonts&) = delete;
  ControlFonts& operator=(const ControlFonts&) = delete;
  void SetResolution(int dotsPerInch) { dotsPerInch_ = dotsPerInch; }
  // The character height of the 8-point font, in pixels.
  int BaseHeight() const { return MulDiv(8, dotsPerInch_, 72); }
  // The font of this character height, kept while the view lives.
  HFONT At(int pixelHeight);
  HFONT Base() { return At(BaseHeight()); }

 private:
  int dotsPerInch_ = 96;
  std::map<int, HFONT> fonts_;
};

}  // namespace rt::win32
