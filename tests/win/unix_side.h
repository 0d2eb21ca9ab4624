// The Linux side of a Wine prefix, for tests that need what Win32 cannot
// make: a symbolic link that Wine does not report as one, a FIFO, a device
// name that opens a device.
#pragma once

#include <windows.h>

#include <string>

namespace wintest {

// The Unix name of a Windows path; "" when not under Wine.
inline std::string UnixName(const std::wstring& path) {
  using UnixNameFn = char*(__cdecl*)(const wchar_t*);
  const auto toUnix = reinterpret_cast<UnixNameFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (toUnix == nullptr) return {};
  char* name = toUnix(path.c_str());
  if (name == nullptr) return {};
  std::string result = name;
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Runs a Linux program (its Windows path, e.g. Z:\bin\ln) with arguments
// that are Unix names: true when it started. Wine gives no handle to wait
// on for a Unix program, so callers wait for its work (Appears).
inline bool RunUnix(const std::wstring& program, const std::initializer_list<std::string>& arguments) {
  std::wstring command = L"\"" + program + L"\"";
  for (const std::string& argument : arguments)
    command += L" \"" + std::wstring(argument.begin(), argument.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hProcess);
  return true;
}

// Whether the folder lists the name (a FIFO or a link has no attributes of its own to ask for).
inline bool Listed(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Whether the name appears within a few seconds.
inline bool Appears(const std::wstring& path) {
  for (int i = 0; i < 100; ++i) {
    if (Listed(path)) return true;
    Sleep(50);
  }
  return false;
}

// A Unix symbolic link at `link` to `target` (Windows paths).
inline bool MakeUnixSymlink(const std::wstring& target, const std::wstring& link) {
  const std::string from = UnixName(target), at = UnixName(link);
  return !from.empty() && !at.empty() && RunUnix(L"Z:\\bin\\ln", {"-s", from, at}) && Appears(link);
}

// A FIFO at `path`.
inline bool MakeFifo(const std::wstring& path) {
  const std::string at = UnixName(path);
  return !at.empty() && RunUnix(L"Z:\\usr\\bin\\mkfifo", {at}) && Appears(path);
}

}  // namespace wintest
