#pragma once

#include <windows.h>

namespace e2e {

// A click whose handler may not return soon: it may ask a question (a modal
// message box) or end the program. The click is sent from a thread of its
// own, so the test can answer the question meanwhile.
class AsyncClick {
 public:
  explicit AsyncClick(HWND button);
  AsyncClick(const AsyncClick&) = delete;
  AsyncClick& operator=(const AsyncClick&) = delete;
  ~AsyncClick();

  // True once the handler has returned (or its process has ended).
  bool Done() const;

 private:
  static DWORD WINAPI Send(void* button);
  HANDLE thread_ = nullptr;
};

}  // namespace e2e
