#pragma once

#include <windows.h>

namespace e2e {

// How long the tests wait for the program, generously: Wine under a loaded
// machine is slow to start a process, and a wait only costs its length on
// failure.
constexpr DWORD kStartTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 30000;

// Polls until `ready()` holds or the time is up; true when it held.
template <class Predicate>
bool WaitUntil(Predicate ready, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    if (ready()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
}

}  // namespace e2e
