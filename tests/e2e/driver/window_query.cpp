/*
 * Finds another process's windows and controls, reads their text, state and size, and sets text or
 * clicks. Top-level windows are found by process ID, and the controls below them by class name.
 * Messages go out with a timeout, so a program that does not answer makes the call fail instead of
 * blocking the tests.
 */
#include "window_query.h"

#include <cmath>

namespace e2e {

namespace {

struct TopLevelSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<TopLevelSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId) search->found.push_back(window);
  // TRUE keeps the enumeration going to the next window.
  return TRUE;
}

BOOL CALLBACK CollectChild(HWND window, LPARAM context) {
  reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
  return TRUE;
}

constexpr DWORD kMessageTimeoutMs = 5000;

int ScreenDpi(int index) {
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return dpi;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId) {
  TopLevelSearch search{processId, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// GetWindowTextW reads the stored caption of another process's window without sending it a
// message. The comparison is exact and case-sensitive, on at most the first 255 characters.
HWND FindVisibleWindow(DWORD processId, const std::wstring& caption) {
  for (HWND window : TopLevelWindowsOf(processId)) {
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    if (caption == text && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

HWND FindMainWindow(DWORD processId) { return FindVisibleWindow(processId, L"DODOzuzado"); }

std::vector<HWND> DescendantsOf(HWND top) {
  std::vector<HWND> found;
  // Reaches children of children too, not just direct ones.
  EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

std::vector<HWND> FindControls(HWND top, const std::wstring& className) {
  std::vector<HWND> found;
  for (HWND window : DescendantsOf(top)) {
    if (lstrcmpiW(ClassOf(window).c_str(), className.c_str()) == 0) found.push_back(window);
  }
  return found;
}

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch a control's text from another
// process. The buffer has room for the terminating zero, which the returned count leaves out:
// "abc" needs 4 characters and is cut back to 3. An empty result can also mean that the window did
// not answer.
std::wstring TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                           kMessageTimeoutMs, &copied)) {
    return {};
  }
  text.resize(copied);
  return text;
}

bool SetTextOf(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &result) &&
         result;
}

int CheckStateOf(HWND button) {
  DWORD_PTR state = 0;
  // -1 means no answer and stays apart from the button states, which start at 0.
  if (!SendMessageTimeoutW(button, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &state)) return -1;
  return static_cast<int>(state);
}

// False also when a parent window is hidden.
bool IsShown(HWND window) { return IsWindowVisible(window); }
bool IsEnabledWindow(HWND window) { return IsWindowEnabled(window); }

SIZE OuterSize(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// An inch has 1440 twips: at 96 dpi, 100 twips are 6.67 pixels, rounded to 7.
int TwipsToPixelsX(int twips) { return static_cast<int>(std::lround(twips * ScreenDpi(LOGPIXELSX) / 1440.0)); }
int TwipsToPixelsY(int twips) { return static_cast<int>(std::lround(twips * ScreenDpi(LOGPIXELSY) / 1440.0)); }

// Returns once the click has been handled, so a handler that opens a modal dialog holds the call
// until the timeout. SMTO_NORMAL keeps waiting even when the window seems hung.
bool ClickAndWait(HWND button, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, timeoutMs, &result);
}

}  // namespace e2e
