#include "runtime/win32/ports/MessageBoxWin.h"

namespace rt::win32 {

int MessageBoxWin::Show(const std::wstring& text, const std::wstring& title, int style) {
  HWND owner = owner_ ? owner_() : nullptr;
  if (owner != nullptr && !IsWindowVisible(owner)) owner = nullptr;
  UINT type = static_cast<UINT>(style);
  // Without a window on screen (a conversion started by Explorer) the box
  // must still come to the front and hold the program until it is answered.
  if (owner == nullptr) type |= MB_SETFOREGROUND | MB_TASKMODAL;
  return MessageBoxW(owner, text.c_str(), title.c_str(), type);
}

}  // namespace rt::win32
