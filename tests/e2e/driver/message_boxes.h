#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// A message box that another process shows.
struct MessageBoxWindow {
  HWND window = nullptr;
  std::wstring title;
  std::wstring text;  // the message, from the box's static controls
};

// The dialog boxes (class "#32770") that the process has on screen.
std::vector<MessageBoxWindow> OpenMessageBoxes(DWORD processId);

// Presses the box's button with this ID (IDYES 6, IDNO 7, IDCANCEL 2, IDOK 1).
bool PressButton(const MessageBoxWindow& box, int buttonId);
// Presses the button that dismisses the box: OK, else Cancel, else No.
bool Dismiss(const MessageBoxWindow& box);

}  // namespace e2e
