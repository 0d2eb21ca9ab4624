#pragma once

#include <windows.h>

#include <vector>

#include "runtime/Control.h"
#include "runtime/win32/view/ChildWindow.h"

namespace rt::win32 {

// The keyboard of a form, as in a dialog: Tab and Shift+Tab go along the
// focus order, passing over what cannot take the focus; the keys a control
// handles itself (the arrow keys on an option button, Enter on a command
// button) go to it; the other dialog keys (Space on a button) work as the
// system's dialog keys do. The
// focus comes back where it was when the window is activated again.
class KeyboardFocus {
 public:
  explicit KeyboardFocus(const ChildWindows& children) : children_(children) {}

  void Attach(HWND form, std::vector<Control*> tabOrder);
  // Handles one message of the message loop; true when handled.
  bool PreTranslate(MSG& message);
  // Moves the focus to the next (or previous) control of the focus order
  // that can take it: shown, enabled, and of a group of option buttons
  // only the selected one.
  void MoveFocus(bool backwards);
  // Hiding or disabling the control that has the focus moves it on, so
  // that the keyboard keeps working.
  void KeepUsable(HWND changed, bool hadFocus);
  // WM_ACTIVATE: true when it is handled, false to pass it on.
  bool OnActivate(WPARAM wParam);
  void Detach();

  static bool HasFocusWithin(HWND window);

 private:
  bool Focusable(const ChildWindow& child) const;
  int FocusIndex() const;
  int IndexOf(const Control* control) const;
  void MoveFocusFrom(int index, bool backwards);

  const ChildWindows& children_;
  HWND form_ = nullptr;
  std::vector<Control*> tabOrder_;
  HWND lastFocus_ = nullptr;  // restored when the window is activated again
};

}  // namespace rt::win32
