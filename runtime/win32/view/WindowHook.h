#pragma once

#include <windows.h>

namespace rt::win32 {

// Puts a procedure of ours in front of a control's own window procedure,
// with an owner object kept in the window's user data. The common
// controls' subclassing finds its data in a window property at every
// message, which under Wine is a round trip to the window server each
// time; the window's own fields are read in the process.

// Returns the window's own procedure, for the hook to pass messages on to.
WNDPROC HookWindow(HWND window, WNDPROC hook, void* owner);
// The owner given to HookWindow, or nullptr.
template <class Owner>
Owner* HookOwner(HWND window) {
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
// Gives the window its own procedure back, at its WM_NCDESTROY.
void UnhookWindow(HWND window, WNDPROC own);

}  // namespace rt::win32
