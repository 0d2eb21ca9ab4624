/*
 * Swaps a window's procedure for a hook and back.
 */
#include "runtime/win32/view/WindowHook.h"

namespace rt::win32 {

WNDPROC HookWindow(HWND window, WNDPROC hook, void* owner) {
  // The owner is stored first, so the hook finds it from its first message on.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  return reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook)));
}

void UnhookWindow(HWND window, WNDPROC own) {
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

}  // namespace rt::win32
