#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// A program started by a test. The destructor ends it if it still runs, so a
// failed test leaves nothing behind for the next one.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts `program` with the command-line text `tail` (nothing after the
  // quoted program name when it is empty), in the folder `workingFolder`.
  bool Start(const std::wstring& program, const std::wstring& tail, const std::wstring& workingFolder);
  // Takes over a process started by someone else (ShellExecuteEx), in place
  // of the one this object held.
  void Adopt(HANDLE process);

  DWORD Id() const { return id_; }
  bool Running() const;
  bool WaitForExit(DWORD timeoutMs) const;
  DWORD ExitCode() const;
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

}  // namespace e2e
