/*
 * Wraps one process handle and its id: Start or Adopt fills them, and the queries ask Windows
 * about the handle. Without a process, Running and WaitForExit give false and ExitCode gives
 * STILL_ACTIVE.
 */
#include "child_process.h"

namespace e2e {

ChildProcess::~ChildProcess() {
  Kill();
  if (process_) CloseHandle(process_);
}

bool ChildProcess::Start(const std::wstring& program, const std::wstring& tail, const std::wstring& workingFolder) {
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!tail.empty()) commandLine += L" " + tail;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer through
  // data().
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder.c_str(),
                      &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  id_ = info.dwProcessId;
  return true;
}

void ChildProcess::Adopt(HANDLE process) {
  Kill();
  if (process_) CloseHandle(process_);
  process_ = process;
  id_ = GetProcessId(process);
}

bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool ChildProcess::WaitForExit(DWORD timeoutMs) const {
  return process_ && WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_, &code);
  return code;
}

void ChildProcess::Kill() {
  if (Running()) {
    TerminateProcess(process_, 0xDEAD);
    // Termination is only requested above; the wait lets the process really go before its files
    // are touched.
    WaitForSingleObject(process_, 5000);
  }
}

}  // namespace e2e
