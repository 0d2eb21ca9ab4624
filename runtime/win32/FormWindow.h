#pragma once

#include <windows.h>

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

// The font of the controls at the screen's resolution: Tahoma at 8 points,
// which every Windows has; wider faces wrap the captions in their laid-out
// sizes.
class ControlFont {
 public:
  ControlFont() = default;
  ~ControlFont();
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;
  HFONT Get(int dotsPerInch);

 private:
  HFONT font_ = nullptr;
};

}  // namespace rt::win32
