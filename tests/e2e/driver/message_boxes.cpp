/*
 * Finds the dialog boxes that a process shows and presses their buttons with messages sent across
 * processes. OpenMessageBoxes filters the process's top-level windows and copies out their texts;
 * the handle it stores in each result is what PressButton and Dismiss act on.
 */
#include "message_boxes.h"

#include <algorithm>
#include <initializer_list>

#include "window_query.h"

namespace e2e {

std::vector<MessageBoxWindow> OpenMessageBoxes(DWORD processId) {
  std::vector<MessageBoxWindow> boxes;
  for (HWND window : TopLevelWindowsOf(processId)) {
    if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) continue;
    MessageBoxWindow box;
    box.window = window;
    wchar_t title[256] = L"";
    GetWindowTextW(window, title, 256);
    box.title = title;
    for (HWND label : FindControls(window, L"Static")) {
      std::wstring text = TextOf(label);
      if (text.empty()) continue;
      if (!box.text.empty()) box.text += L"\n";
      box.text += text;
    }
    boxes.push_back(box);
  }
  return boxes;
}

bool PressButton(const MessageBoxWindow& box, int buttonId) {
  HWND button = GetDlgItem(box.window, buttonId);
  if (!button) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

bool Dismiss(const MessageBoxWindow& box) {
  const std::initializer_list<int> buttons = {IDOK, IDCANCEL, IDNO};
  // any_of stops at the first button that takes the click; a missing button fails at once and
  // passes on to the next ID.
  return std::any_of(buttons.begin(), buttons.end(), [&](int id) { return PressButton(box, id); });
}

}  // namespace e2e
