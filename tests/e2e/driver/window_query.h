#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Reading another process's windows, as a user would see them.

std::vector<HWND> TopLevelWindowsOf(DWORD processId);
// The process's visible top-level window with this caption, or null.
HWND FindVisibleWindow(DWORD processId, const std::wstring& caption);
// The program's main window, by its caption.
HWND FindMainWindow(DWORD processId);

// Every window below `top`, children of children included.
std::vector<HWND> DescendantsOf(HWND top);
// The windows below `top` of this class (compared without case, as Windows
// compares class names).
std::vector<HWND> FindControls(HWND top, const std::wstring& className);

std::wstring ClassOf(HWND window);
// The window's text through WM_GETTEXT, which also reaches an edit box's
// current contents in another process.
std::wstring TextOf(HWND window);
bool SetTextOf(HWND window, const std::wstring& text);
// BST_CHECKED, BST_UNCHECKED, or -1 when the button does not answer.
int CheckStateOf(HWND button);
bool IsShown(HWND window);
bool IsEnabledWindow(HWND window);

SIZE OuterSize(HWND window);
SIZE ClientSize(HWND window);
RECT ScreenRect(HWND window);

// Twips to pixels at the screen's resolution (15 twips a pixel at 96 dpi).
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);

// Sends a click and waits for the handler to return.
bool ClickAndWait(HWND button, DWORD timeoutMs);

}  // namespace e2e
