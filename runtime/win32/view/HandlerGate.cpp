/*
 * Runs the program's handlers inside a try block that counts nesting, so that an exception ends in
 * stop_ with a message and goes no further up the call stack. PutOffClose reads the same count to
 * hold back a close that arrives during a handler, and the outermost Run posts it again on its way
 * out.
 */
#include "runtime/win32/view/HandlerGate.h"

#include <exception>
#include <utility>

namespace rt::win32 {

namespace {

std::wstring Widen(const char* text) {
  // The length includes the terminating null, so 1 means empty text and 0 a failed conversion. For
  // "abc" it is 4, and the resize below cuts the string back to 3.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

}  // namespace

void StopProgram(HWND owner, const std::wstring& title, const std::wstring& text) {
  if (owner != nullptr && !IsWindowVisible(owner)) owner = nullptr;
  MessageBoxW(owner, text.c_str(), title.empty() ? nullptr : title.c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(1);
}

HandlerGate::HandlerGate(std::function<std::wstring()> title, Stop stop)
    : title_(std::move(title)), stop_(std::move(stop)) {}

void HandlerGate::Run(const std::function<void()>& code) {
  ++depth_;
  try {
    code();
  } catch (const std::exception& error) {
    Stopped(Widen(error.what()));
  } catch (...) {
    Stopped({});
  }
  if (--depth_ == 0 && closeWaiting_ != nullptr) {
    const HWND window = std::exchange(closeWaiting_, nullptr);
    if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

bool HandlerGate::PutOffClose(HWND window) {
  if (!Running()) return false;
  closeWaiting_ = window;
  return true;
}

void HandlerGate::Stopped(const std::wstring& what) {
  const std::wstring text = L"Run-time error: " + (what.empty() ? std::wstring(L"unexpected failure") : what);
  stop_(owner_, title_ ? title_() : std::wstring(), text);
}

}  // namespace rt::win32
