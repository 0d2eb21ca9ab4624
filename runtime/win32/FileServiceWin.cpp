/*
 * Probes, creates and deletes files through the Win32 wide calls, and reports failure as an empty
 * optional, an empty string or false. A caller's path is put to UsablePath before a call takes it.
 * Handles are closed before the methods return, so no file stays open between calls; the only
 * state kept is the counter that varies temporary names.
 */
#include "runtime/win32/FileServiceWin.h"

#include <windows.h>

#include <vector>

#include "runtime/win32/SystemText.h"

namespace rt::win32 {

namespace {

std::wstring TempFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    // On success the count leaves out the terminating null; when the buffer is too small it is the
    // size needed, null included. With 261 characters and a need of 300, the buffer grows to 301
    // and the call is repeated.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

std::wstring Hex(unsigned long value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  // Testing after the division lets 0 still give "0"; 26 gives A, then 1 in front of it: "1A".
  do {
    text.insert(text.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  return text;
}

bool Identify(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  if (!UsablePath(path)) return false;
  // No access asked for: this only reads what the file is, and works on a
  // file that another program holds open.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  return ok != FALSE;
}

}  // namespace

std::optional<std::int64_t> FileServiceWin::OpenBinaryLength(const std::wstring& path, std::wstring& reason) {
  if (!UsablePath(path)) {
    reason = SystemErrorText(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  // OPEN_ALWAYS creates a missing file, which then stays behind empty and gives 0. Write access is
  // asked for too, so a read-only file fails with a reason.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    reason = SystemErrorText(GetLastError());
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  const BOOL ok = GetFileSizeEx(file, &size);
  // Read before CloseHandle, which may change the last error.
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (!ok) {
    reason = SystemErrorText(error);
    return std::nullopt;
  }
  return size.QuadPart;
}

std::optional<std::int64_t> FileServiceWin::Length(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!UsablePath(path) || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  // The high half is widened before the shift: high 1 and low 5 give 4294967301.
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool FileServiceWin::Delete(const std::wstring& path) { return UsablePath(path) && DeleteFileW(path.c_str()) != FALSE; }

std::wstring FileServiceWin::UniqueTempPath(const std::wstring& extension) {
  const std::wstring folder = TempFolder();
  if (folder.empty() || extension.find(L'\0') != std::wstring::npos) return {};
  const std::wstring suffix = extension.empty() || extension.front() == L'.' ? extension : L"." + extension;
  const DWORD process = GetCurrentProcessId();
  // CREATE_NEW fails on a name already taken, and only that failure leads to another try. The
  // counter rises with each attempt, so the next name differs.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring name = L"dodo" + Hex(process) + L"-" + Hex(GetTickCount()) + L"-" + Hex(nextTemp_++);
    const std::wstring path = folder + name + suffix;
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return path;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return {};
  }
  return {};
}

bool FileServiceWin::SameFile(const std::wstring& a, const std::wstring& b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  if (!Identify(a, first) || !Identify(b, second)) return false;
  return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

bool FileServiceWin::FolderExists(const std::wstring& path) {
  if (!UsablePath(path)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit among them, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace rt::win32
