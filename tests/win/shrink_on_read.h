// Cuts a file at the moment a program first reads it, from the Linux side
// (shrink_on_read.py beside this header), as a failing disk or another
// program would: Windows share modes do not hold a Linux process back, and
// its fanotify watch holds the reader until the cut is made.
#pragma once

#include <windows.h>

#include <string>

#include "unix_side.h"

namespace wintest {

class ShrinkOnRead {
 public:
  // Starts the watch on `path` (a Windows path of this prefix); it cuts the
  // file to `size` bytes at its first read. Ready() says whether the watch
  // is in place; Why() says why not.
  ShrinkOnRead(const std::wstring& path, unsigned size) : state_(StatePath()) {
    const std::string file = UnixName(path);
    const std::string state = UnixName(state_);
    if (file.empty() || state.empty()) {
      why_ = "no Unix names (not under Wine?)";
      return;
    }
    std::wstring command = L"Z:\\usr\\bin\\python3 \"" + Wide(DODO_SHRINK_ON_READ) + L"\" \"" + Wide(file) + L"\" " +
                           std::to_wstring(size) + L" \"" + Wide(state) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      why_ = "python3 did not start";
      return;
    }
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    for (int i = 0; i < 200 && State().empty(); ++i) Sleep(50);
    const std::string stateText = State();
    if (stateText == "watching") {
      ready_ = true;
    } else {
      why_ = stateText.empty() ? "the watch did not start" : stateText;
    }
  }
  ~ShrinkOnRead() {
    if (process_ != nullptr) {
      if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    DeleteFileW(state_.c_str());
  }
  ShrinkOnRead(const ShrinkOnRead&) = delete;
  ShrinkOnRead& operator=(const ShrinkOnRead&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Why() const { return why_; }
  // Whether the file was cut (by a read that has happened).
  bool Cut() const { return State() == "cut"; }

 private:
  // The watcher's state file, in the temporary folder rather than beside
  // the file, where a program listing that folder would see it.
  static std::wstring StatePath() {
    static LONG count = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"shrink-on-read-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&count)) + L".txt";
  }
  static std::string UnixName(const std::wstring& path) { return wintest::UnixName(path); }
  static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
  std::string State() const {
    const HANDLE file =
        CreateFileW(state_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    char buffer[256];
    DWORD got = 0;
    const BOOL read = ReadFile(file, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(file);
    return read ? std::string(buffer, got) : std::string();
  }

  std::wstring state_;
  HANDLE process_ = nullptr;
  bool ready_ = false;
  std::string why_;
};

}  // namespace wintest
