#include "runtime/win32/ports/FolderListerWin.h"

#include <windows.h>

#include "runtime/win32/ports/SystemText.h"

namespace rt::win32 {

bool FolderListerWin::List(const std::wstring& folder, std::vector<std::wstring>& names) {
  names.clear();
  // An empty folder text would name the current drive's root once a
  // separator is added: it names no folder here.
  if (!UsablePath(folder)) return false;
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;

  const bool separated = folder.back() == L'\\' || folder.back() == L'/';
  const std::wstring pattern = folder + (separated ? L"*" : L"\\*");
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    // A folder with nothing in it (a drive's empty root) finds no entry at all.
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  constexpr DWORD kLeftOut = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if ((found.dwFileAttributes & kLeftOut) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    names.clear();
    return false;
  }
  return true;
}

}  // namespace rt::win32
