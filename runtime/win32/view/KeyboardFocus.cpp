/*
 * Keeps the keyboard focus of one form moving through its controls. PreTranslate takes each
 * message first: Tab goes to MoveFocus, other pressed keys are offered to the focused control, and
 * the rest goes to IsDialogMessageW. Tabbing, KeepUsable and OnActivate share one search,
 * MoveFocusFrom, which needs the form and the focus order given to Attach. lastFocus_ carries the
 * focus from deactivation to the next activation.
 */
#include "runtime/win32/view/KeyboardFocus.h"

#include <utility>

namespace rt::win32 {

void KeyboardFocus::Attach(HWND form, std::vector<Control*> tabOrder) {
  form_ = form;
  tabOrder_ = std::move(tabOrder);
}

void KeyboardFocus::Detach() {
  form_ = nullptr;
  lastFocus_ = nullptr;
}

bool KeyboardFocus::HasFocusWithin(HWND window) {
  const HWND focus = GetFocus();
  return focus != nullptr && (focus == window || IsChild(window, focus));
}

bool KeyboardFocus::Focusable(const ChildWindow& child) const {
  const HWND window = child.Window();
  if (window == nullptr || !IsWindowVisible(window)) return false;
  // The control counts as disabled when a container between it and the form is, because disabling
  // a parent leaves the child's own enabled state unchanged.
  for (HWND w = window; w != nullptr && w != form_; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
  }
  return child.TakesTabFocus();
}

int KeyboardFocus::IndexOf(const Control* control) const {
  for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
    if (tabOrder_[i] == control) return static_cast<int>(i);
  }
  return -1;
}

int KeyboardFocus::FocusIndex() const {
  // The focus may sit in a window nested inside a control, so the walk climbs until it meets a
  // window whose control is in the focus order.
  for (HWND w = GetFocus(); w != nullptr && w != form_; w = GetParent(w)) {
    const ChildWindow* child = children_.Of(w);
    if (child == nullptr) continue;
    const int index = IndexOf(&child->Subject());
    if (index >= 0) return index;
  }
  return -1;
}

void KeyboardFocus::MoveFocus(bool backwards) { MoveFocusFrom(FocusIndex(), backwards); }

void KeyboardFocus::MoveFocusFrom(int index, bool backwards) {
  const int count = static_cast<int>(tabOrder_.size());
  if (count == 0 || form_ == nullptr) return;
  // With no starting place the index is set so that the first step lands on an end. For 5
  // controls, forwards starts at 4 and reaches 0; backwards starts at 0 and reaches 4, since
  // adding the count keeps the remainder from being negative.
  if (index < 0) index = backwards ? 0 : count - 1;
  for (int step = 1; step <= count; ++step) {
    const int next = ((index + (backwards ? -step : step)) % count + count) % count;
    const Control* control = tabOrder_[static_cast<std::size_t>(next)];
    ChildWindow* child = control != nullptr ? children_.Of(*control) : nullptr;
    if (child == nullptr || !Focusable(*child)) continue;
    SetFocus(child->Window());
    child->FocusArrived();
    return;
  }
}

void KeyboardFocus::KeepUsable(HWND changed, bool hadFocus) {
  if (!hadFocus || form_ == nullptr) return;
  const ChildWindow* child = children_.Of(changed);
  // The search starts from the control that changed, not from GetFocus, which may no longer point
  // to it.
  MoveFocusFrom(child != nullptr ? IndexOf(&child->Subject()) : -1, false);
  // When no control can take the focus, the form takes it, so that key messages still reach a
  // window PreTranslate accepts.
  if (!HasFocusWithin(form_) && GetFocus() != form_ && GetActiveWindow() == form_) SetFocus(form_);
}

bool KeyboardFocus::PreTranslate(MSG& message) {
  if (form_ == nullptr || message.hwnd == nullptr) return false;
  if (message.hwnd != form_ && !IsChild(form_, message.hwnd)) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    MoveFocus(GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (message.message == WM_KEYDOWN) {
    ChildWindow* focused = children_.Of(GetFocus());
    if (focused != nullptr && focused->KeyDown(message.wParam)) return true;
  }
  return IsDialogMessageW(form_, &message) != FALSE;
}

// The focus comes back where it was when the window is activated again,
// and goes to the first control of the focus order when it is first shown.
bool KeyboardFocus::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(form_, focus)) lastFocus_ = focus;
    return false;
  }
  if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
    return true;
  }
  lastFocus_ = nullptr;
  MoveFocusFrom(-1, false);
  return HasFocusWithin(form_);
}

}  // namespace rt::win32
