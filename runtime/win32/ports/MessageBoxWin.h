#pragma once

#include <windows.h>

#include <functional>

#include "runtime/Platform.h"

namespace rt::win32 {

// MessageBoxW, owned by the program's window while that is on screen. The
// box's caption is the title, so another program can find it by that.
class MessageBoxWin final : public MessageBoxService {
 public:
  // `owner` gives the main window, or nullptr while there is none.
  explicit MessageBoxWin(std::function<HWND()> owner) : owner_(std::move(owner)) {}
  int Show(const std::wstring& text, const std::wstring& title, int style) override;

 private:
  std::function<HWND()> owner_;
};

}  // namespace rt::win32
