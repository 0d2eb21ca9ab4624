#include "async_click.h"

namespace e2e {

AsyncClick::AsyncClick(HWND button) { thread_ = CreateThread(nullptr, 0, Send, button, 0, nullptr); }

AsyncClick::~AsyncClick() {
  if (!thread_) return;
  // The sender returns once the handler is done or the target is gone; the
  // fixture ends the program on failure, so this does not wait long.
  WaitForSingleObject(thread_, 10000);
  CloseHandle(thread_);
}

bool AsyncClick::Done() const { return thread_ && WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }

DWORD WINAPI AsyncClick::Send(void* button) {
  SendMessageW(static_cast<HWND>(button), BM_CLICK, 0, 0);
  return 0;
}

}  // namespace e2e
