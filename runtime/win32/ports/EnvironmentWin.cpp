/*
 * Tells the program about its surroundings and starts other programs without a window. The
 * program's folder and name are cut from the module's file name at each call, while the screen
 * resolution is read once into two fields that both twips methods share. What cannot be found
 * comes back as empty text, except the resolution, which falls back to 96 dots per inch.
 */
#include "runtime/win32/ports/EnvironmentWin.h"

#include <windows.h>

#include <vector>

#include "runtime/Ansi.h"
#include "runtime/win32/ports/SystemText.h"

namespace rt::win32 {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr int kDefaultDpi = 96;

// Blank as the start-up code of a Windows program counts it: the space and
// every control character.
bool Blank(wchar_t c) { return c <= L' '; }

}  // namespace

std::wstring ArgumentsAfterProgramName(const std::wstring& commandLine) {
  std::size_t i = 0;
  if (i < commandLine.size() && commandLine[i] == L'"') {
    ++i;
    while (i < commandLine.size() && commandLine[i] != L'"') ++i;
    // With no closing quote the scan has reached the end, so the result is empty.
    if (i < commandLine.size()) ++i;  // the closing quote
  } else {
    while (i < commandLine.size() && !Blank(commandLine[i])) ++i;
  }
  while (i < commandLine.size() && Blank(commandLine[i])) ++i;
  return commandLine.substr(i);
}

std::wstring EnvironmentWin::CommandLine() {
  const wchar_t* line = GetCommandLineW();
  return ArgumentsAfterProgramName(line != nullptr ? line : L"");
}

std::wstring EnvironmentWin::AppPath() {
  const std::wstring program = ModuleFileName();
  const std::size_t slash = program.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash);
}

std::wstring EnvironmentWin::AppExeName() {
  const std::wstring program = ModuleFileName();
  const std::size_t slash = program.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? program : program.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  // Only the last extension goes: "a.b.exe" gives "a.b".
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

void EnvironmentWin::ReadResolution() {
  // A positive value marks the reading as done. The fallbacks below leave both fields above zero,
  // so the callers can divide by them.
  if (dpiX_ > 0) return;
  HDC screen = GetDC(nullptr);
  dpiX_ = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  dpiY_ = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (dpiX_ <= 0) dpiX_ = kDefaultDpi;
  if (dpiY_ <= 0) dpiY_ = kDefaultDpi;
}

double EnvironmentWin::TwipsPerPixelX() {
  ReadResolution();
  // At 96 dots per inch this is 1440 / 96 = 15 twips; at 144 it is 10.
  return kTwipsPerInch / dpiX_;
}

double EnvironmentWin::TwipsPerPixelY() {
  ReadResolution();
  return kTwipsPerInch / dpiY_;
}

std::wstring EnvironmentWin::SystemDirectory() {
  char buffer[256] = {};
  const UINT length = GetSystemDirectoryA(buffer, 255);
  // A length of 255 or more is the size the folder would need: not filled.
  if (length == 0 || length >= 255) return {};
  return FromAnsi(std::string(buffer, length));
}

bool EnvironmentWin::StartHidden(const std::wstring& commandLine) {
  if (!UsablePath(commandLine)) return false;
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');  // CreateProcessW may write into the command line
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // Without this flag the system ignores wShowWindow.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  // Closing the handles does not end the new process. Nothing waits for it, so true means started,
  // not finished.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace rt::win32
