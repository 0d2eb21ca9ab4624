#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace rt::win32 {

// Shows the run time's error message and ends the program.
[[noreturn]] void StopProgram(HWND owner, const std::wstring& title, const std::wstring& text);

// Runs the program's code from the window's events: one handler at a time
// and to its end. A message box inside a handler (the overwrite question
// during a batch) runs a message loop, and what that loop delivers must not
// start a second handler: the view asks Running() and drops it, or, for a
// close, puts it off until the outermost handler has returned.
//
// A failure that reaches the gate stops the program with a message, as the
// run time's error does, instead of unwinding through the system's window
// code. The message box's title is the form's caption, as the program's own
// boxes have it.
class HandlerGate {
 public:
  // `stop` shows the message and ends the program; a `stop` that returns
  // (in tests) leaves the gate as if the code had ended.
  using Stop = std::function<void(HWND owner, const std::wstring& title, const std::wstring& text)>;

  explicit HandlerGate(std::function<std::wstring()> title, Stop stop = StopProgram);

  // The window that owns the error message while it is shown.
  void SetOwner(HWND owner) { owner_ = owner; }
  void Run(const std::function<void()>& code);
  bool Running() const { return depth_ > 0; }
  // True when a close of `window` arrived while code runs: it is posted
  // again once the outermost handler has returned.
  bool PutOffClose(HWND window);

 private:
  void Stopped(const std::wstring& what);

  std::function<std::wstring()> title_;
  Stop stop_;
  HWND owner_ = nullptr;
  int depth_ = 0;
  HWND closeWaiting_ = nullptr;
};

}  // namespace rt::win32
