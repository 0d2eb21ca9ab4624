/*
 * Moves a window off the spot where another visible window of its class has its top-left corner.
 * StepClearOfOthers tries corners along a diagonal, asking AnotherAt about each, and moves the
 * window once at the end. PlacementTurn makes programs take turns through a named mutex, and
 * should be held until the window is shown, because LookAt ignores hidden windows.
 */
#include "runtime/win32/view/WindowPlacement.h"

#include <array>

namespace rt::win32 {

namespace {

constexpr wchar_t kTurnName[] = L"Local\\DODOzuzado.WindowPlacement";
constexpr DWORD kLongestTurnMs = 5000;  // a program that hangs while placing holds no other up for long
constexpr int kMostSteps = 64;

struct Search {
  HWND own = nullptr;
  std::array<wchar_t, 64> ownClass{};
  POINT corner{};
  bool found = false;
};

// Returning TRUE goes on to the next top-level window; FALSE ends the enumeration at the first
// match.
BOOL CALLBACK LookAt(HWND other, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  if (other == search->own || IsWindowVisible(other) == FALSE) return TRUE;
  std::array<wchar_t, 64> otherClass{};
  GetClassNameW(other, otherClass.data(), static_cast<int>(otherClass.size()));
  if (lstrcmpW(otherClass.data(), search->ownClass.data()) != 0) return TRUE;
  RECT place{};
  GetWindowRect(other, &place);
  if (place.left != search->corner.x || place.top != search->corner.y) return TRUE;
  search->found = true;
  return FALSE;
}

bool AnotherAt(HWND own, POINT corner) {
  Search search{own, {}, corner};
  GetClassNameW(own, search.ownClass.data(), static_cast<int>(search.ownClass.size()));
  EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

PlacementTurn::PlacementTurn() : mutex_(CreateMutexW(nullptr, FALSE, kTurnName)) {
  // The wait's result is not examined: after the time limit, placing goes ahead anyway.
  if (mutex_ != nullptr) WaitForSingleObject(mutex_, kLongestTurnMs);
}

PlacementTurn::~PlacementTurn() {
  if (mutex_ == nullptr) return;
  ReleaseMutex(mutex_);
  CloseHandle(mutex_);
}

void StepClearOfOthers(HWND window) {
  RECT place{};
  if (GetWindowRect(window, &place) == FALSE) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) == FALSE) return;
  const RECT& work = monitor.rcWork;
  const int step = GetSystemMetrics(SM_CYCAPTION);
  const LONG width = place.right - place.left;
  const LONG height = place.bottom - place.top;
  POINT corner{place.left, place.top};
  const POINT start = corner;
  // With a caption height of 23, a taken corner at 100,100 leads to 123,123, then 146,146. The
  // limit ends the search even when every corner tried is taken.
  for (int steps = 0; steps < kMostSteps && AnotherAt(window, corner); ++steps) {
    corner.x += step;
    corner.y += step;
    if (corner.x + width > work.right || corner.y + height > work.bottom) corner = {work.left, work.top};
  }
  if (corner.x == start.x && corner.y == start.y) return;
  SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace rt::win32
