#include "runtime/win32/ports/FileServiceWin.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "runtime/win32/ports/SystemText.h"

namespace rt::win32 {

namespace {

std::wstring TempFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

std::wstring Hex(unsigned long value) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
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

// Free space below which a JPEG file surely cannot be written.
constexpr ULONGLONG kLeastFreeBytes = ULONGLONG{64} * 1024;

bool IsTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::vector<wchar_t> buffer(needed + 1);
  const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length == 0 || length >= buffer.size()) return {};
  return std::wstring(buffer.data(), length);
}

std::wstring FolderOf(const std::wstring& fullPath) {
  const std::size_t slash = fullPath.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  // A drive's root keeps its separator: "C:\" is a folder, "C:" is not.
  if (slash == 2 && fullPath.size() > 1 && fullPath[1] == L':') return fullPath.substr(0, 3);
  return fullPath.substr(0, slash);
}

std::wstring FinalPath(HANDLE handle) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// True when the opened `file` is not the entry `fullPath` names in its own
// folder: the name is a link to somewhere else.
bool ReachedThroughLink(HANDLE file, const std::wstring& fullPath) {
  WIN32_FIND_DATAW entry{};
  const HANDLE find = FindFirstFileW(fullPath.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return true;
  FindClose(find);
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  const HANDLE folder =
      CreateFileW(FolderOf(fullPath).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return true;
  std::wstring expected = FinalPath(folder);
  CloseHandle(folder);
  const std::wstring actual = FinalPath(file);
  if (expected.empty() || actual.empty()) return true;
  if (expected.back() != L'\\') expected += L'\\';
  return !SameText(actual, expected + entry.cFileName);
}

enum class Look { Nothing, PlainFile, SomethingElse, Failed };

// What the name is, without following a link; a plain file's handle (no
// access) stays open in `file` for the caller. With `findDanglingLinks` the
// name is first tried by an exclusive creation, gone again when closed:
// that alone tells a free name, the usual case, at once (under Wine every
// call on a missing name reads the whole folder, to match it without regard
// to case), and tells a link to nothing, which cannot be opened yet takes
// the name, from no entry at all.
Look LookAt(const std::wstring& path, bool findDanglingLinks, std::wstring& fullPath, HANDLE& file, DWORD& error) {
  file = INVALID_HANDLE_VALUE;
  fullPath = UsablePath(path) ? FullPath(path) : std::wstring();
  if (fullPath.empty()) {
    error = ERROR_INVALID_NAME;
    return Look::Failed;
  }
  if (findDanglingLinks) {
    const HANDLE made = CreateFileW(fullPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
      CloseHandle(made);
      return Look::Nothing;
    }
    error = GetLastError();
    if (!IsTaken(error)) return Look::Failed;
  }
  file = CreateFileW(fullPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return Look::Failed;
    // Where the creation found the name taken, nothing that opens under it
    // is a link to nothing.
    return findDanglingLinks ? Look::SomethingElse : Look::Nothing;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool plain = GetFileInformationByHandle(file, &info) != FALSE &&
                     (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                     GetFileType(file) == FILE_TYPE_DISK && !ReachedThroughLink(file, fullPath);
  return plain ? Look::PlainFile : Look::SomethingElse;
}

}  // namespace

std::optional<FileService::Holds> FileServiceWin::Probe(const std::wstring& path, std::wstring& reason) {
  std::wstring fullPath;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  const Look look = LookAt(path, true, fullPath, file, error);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  switch (look) {
    case Look::Nothing:
      return Holds::Nothing;
    case Look::SomethingElse:
      return Holds::SomethingElse;
    case Look::Failed:
      reason = SystemErrorText(error);
      return std::nullopt;
    case Look::PlainFile:
      break;
  }
  // Opened as a writer would open it, so that a file another program holds
  // is found now, not after the question.
  const HANDLE opened = CreateFileW(fullPath.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    reason = SystemErrorText(GetLastError());
    return std::nullopt;
  }
  LARGE_INTEGER size{};
  const BOOL ok = GetFileSizeEx(opened, &size);
  const DWORD sizeError = GetLastError();
  CloseHandle(opened);
  if (!ok) {
    reason = SystemErrorText(sizeError);
    return std::nullopt;
  }
  return size.QuadPart == 0 ? Holds::EmptyFile : Holds::FileWithContent;
}

FileService::Creation FileServiceWin::CreateNew(const std::wstring& path, std::wstring& reason) {
  if (!UsablePath(path)) {
    reason = SystemErrorText(ERROR_INVALID_NAME);
    return Creation::Failed;
  }
  // CREATE_NEW refuses any existing entry, a link (even one to nothing) included.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (IsTaken(error)) return Creation::Taken;
    reason = SystemErrorText(error);
    return Creation::Failed;
  }
  CloseHandle(file);
  return Creation::Created;
}

std::optional<std::int64_t> FileServiceWin::Length(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!UsablePath(path) || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
  return (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool FileServiceWin::Delete(const std::wstring& path) {
  std::wstring fullPath;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  const Look look = LookAt(path, false, fullPath, file, error);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  // Wine deletes a link's target, not the link: a link is left alone.
  return look == Look::PlainFile && DeleteFileW(fullPath.c_str()) != FALSE;
}

std::wstring FileServiceWin::UniqueTempPath(const std::wstring& extension) {
  const std::wstring folder = TempFolder();
  if (folder.empty() || extension.find(L'\0') != std::wstring::npos) return {};
  const std::wstring suffix = extension.empty() || extension.front() == L'.' ? extension : L"." + extension;
  const DWORD process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::wstring name = L"dodo" + Hex(process) + L"-" + Hex(GetTickCount()) + L"-" + Hex(nextTemp_++);
    std::wstring path = folder;
    path += name;
    path += suffix;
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

bool FileServiceWin::SameBytes(const std::wstring& a, const std::wstring& b) {
  if (!UsablePath(a) || !UsablePath(b)) return false;
  const auto open = [](const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  };
  const HANDLE first = open(a);
  if (first == INVALID_HANDLE_VALUE) return false;
  const HANDLE second = open(b);
  if (second == INVALID_HANDLE_VALUE) {
    CloseHandle(first);
    return false;
  }
  LARGE_INTEGER firstSize{}, secondSize{};
  bool same = GetFileSizeEx(first, &firstSize) && GetFileSizeEx(second, &secondSize) &&
              firstSize.QuadPart == secondSize.QuadPart;
  std::vector<char> one(64 * 1024), two(64 * 1024);
  while (same) {
    DWORD gotOne = 0, gotTwo = 0;
    if (!ReadFile(first, one.data(), static_cast<DWORD>(one.size()), &gotOne, nullptr) ||
        !ReadFile(second, two.data(), static_cast<DWORD>(two.size()), &gotTwo, nullptr) || gotOne != gotTwo) {
      same = false;
      break;
    }
    if (gotOne == 0) break;
    same = std::equal(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(gotOne), two.begin());
  }
  CloseHandle(first);
  CloseHandle(second);
  return same;
}

bool FileServiceWin::FolderExists(const std::wstring& path) {
  if (!UsablePath(path)) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileServiceWin::CanWriteAt(const std::wstring& path) {
  const std::wstring fullPath = UsablePath(path) ? FullPath(path) : std::wstring();
  if (fullPath.empty()) return false;
  const DWORD attributes = GetFileAttributesW(fullPath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  const std::wstring folder = FolderOf(fullPath);
  if (folder.empty() || !FolderExists(folder)) return false;
  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) && available.QuadPart < kLeastFreeBytes) {
    return false;
  }
  // A folder that takes no new file (read-only, no rights): a file made new
  // and gone again when closed tells, and touches nothing of the user's.
  const std::wstring trial = (folder.back() == L'\\' ? folder : folder + L"\\") + L"~dodo" +
                             Hex(GetCurrentProcessId()) + L"-" + Hex(nextTemp_++) + L".tmp";
  const HANDLE file = CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return IsTaken(GetLastError());
  CloseHandle(file);
  return true;
}

}  // namespace rt::win32
