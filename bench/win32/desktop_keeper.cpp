// Keeps the Wine prefix's desktop open while the benchmark runs, as a
// Windows session's shell does: Wine closes the desktop (its explorer.exe
// process) about a second after the last program that uses it has ended,
// and the next program to show a window then waits for a new one to start.
//
//   desktop_keeper.exe      prints "ready" once it holds the desktop, and
//                           ends when its standard input closes
//
// It holds the desktop with a message-only window: nothing shows, nothing
// takes the focus or the foreground, and no broadcast reaches it.
#include <windows.h>

#include <cstdio>

int main() {
  // Connects the process to the desktop, which starts it if it is closed.
  GetDesktopWindow();
  HWND holder = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (holder == nullptr) {
    std::fprintf(stderr, "desktop_keeper: no window (error %lu)\n", GetLastError());
    return 1;
  }
  std::puts("ready");
  static_cast<void>(std::fflush(stdout));  // a line that cannot be printed has nowhere else to go
  char buffer[64];
  DWORD got = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  DestroyWindow(holder);
  return 0;
}
