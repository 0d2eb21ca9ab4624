#pragma once

#include <windows.h>

namespace rt::win32 {

// The link between a window of a class of ours and the object behind it, as
// the Windows samples' BaseWindow<T> makes it: the object is the window's
// creation parameter, kept in the window's user data from WM_NCCREATE (its
// first message) to WM_NCDESTROY (its last), and the class's one window
// procedure, Procedure, hands every message in between to the object.
//
// Derived provides Attach(HWND) (at WM_NCCREATE, before that message is
// handled), Detach() (at WM_NCDESTROY, which goes to DefWindowProc) and
// HandleMessage(message, wParam, lParam). Windows of the system's own classes
// (buttons, edits) get their procedure put in front instead (WindowHook).
template <class Derived>
class WindowObject {
 public:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Derived* self = nullptr;
    if (message == WM_NCCREATE) {
      self = static_cast<Derived*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
      if (self != nullptr) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->Attach(window);
      }
    } else {
      self = reinterpret_cast<Derived*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      self->Detach();
      return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(message, wParam, lParam);
  }

 protected:
  WindowObject() = default;
  ~WindowObject() = default;
};

}  // namespace rt::win32
