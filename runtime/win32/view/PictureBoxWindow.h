#pragma once

#include <windows.h>

#include "runtime/win32/view/PictureSurfaceWin.h"
#include "runtime/win32/view/WindowObject.h"

namespace rt::win32 {

// The window of a picture box: it shows the box's persistent image and
// nothing else. The object is the window's creation parameter and must
// outlive the window, as must the surface it shows.
class PictureBoxWindow final : public WindowObject<PictureBoxWindow> {
 public:
  explicit PictureBoxWindow(PictureSurfaceWin& surface) : surface_(surface) {}
  ~PictureBoxWindow() = default;
  PictureBoxWindow(const PictureBoxWindow&) = delete;
  PictureBoxWindow& operator=(const PictureBoxWindow&) = delete;

  // The window class, registered on first use.
  static const wchar_t* ClassName();

 private:
  friend class WindowObject<PictureBoxWindow>;
  void Attach(HWND window) { window_ = window; }
  void Detach() { window_ = nullptr; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  PictureSurfaceWin& surface_;
  HWND window_ = nullptr;
};

}  // namespace rt::win32
