/*
 * File and text helpers for the tests, built directly on the Windows API. Failures come back as
 * false, an empty optional or an empty list, not as exceptions. MakeEmptyFolder rests on most of
 * the others: it clears a tree through ListFolder and RemoveFile, then builds the path again from
 * the nearest folder that exists.
 */
#include "files.h"

#include <windows.h>

#include <algorithm>

namespace e2e {

std::wstring FromUnixPath(const std::string& unixPath) {
  // Wine maps drive Z: to the Unix root, so /tmp/a becomes Z:\tmp\a.
  std::wstring path = L"Z:" + Widen(unixPath);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::wstring& path) {
  // Sharing everything lets the read succeed while another process still has the file open for
  // writing, if that process allows readers.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  DWORD got = 0;
  bool ok = true;
  // A successful read of zero bytes marks the end of the file; a failed read also ends the loop
  // but leaves ok false, so a partial content is not returned.
  while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return bytes;
}

bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // CloseHandle stands first so that the handle is closed even when the write failed.
  ok = CloseHandle(file) && ok && written == bytes.size();
  return ok;
}

bool CopyFileTo(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

bool RemoveFile(const std::wstring& path) {
  // DeleteFileW refuses a read-only file, so the attribute is cleared first.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path.c_str());
}

std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(JoinPath(folder, L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// NOLINTNEXTLINE(misc-no-recursion): over a tree the tests made, a few levels deep
static void DeleteTree(const std::wstring& folder) {
  // ListFolder returns the finished list with its search closed, so deleting does not disturb the
  // enumeration or hold the folder open.
  for (const std::wstring& name : ListFolder(folder)) {
    std::wstring path = JoinPath(folder, name);
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteTree(path);
    } else {
      RemoveFile(path);
    }
  }
  RemoveDirectoryW(folder.c_str());
}

// NOLINTNEXTLINE(misc-no-recursion): over a tree the tests made, a few levels deep
static bool MakeFolders(const std::wstring& folder) {
  if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  size_t cut = folder.find_last_of(L'\\');
  // The recursion stops at the drive: for Z:\a the last backslash is at 2, while Z:\a\b cuts at 4
  // and tries Z:\a first.
  if (cut == std::wstring::npos || cut < 3) return false;
  return MakeFolders(folder.substr(0, cut)) && CreateDirectoryW(folder.c_str(), nullptr);
}

bool MakeEmptyFolder(const std::wstring& folder) {
  DeleteTree(folder);
  // DeleteTree reports nothing, so the listing shows whether something, such as a file in use,
  // survived it.
  return MakeFolders(folder) && ListFolder(folder).empty();
}

bool FolderIsWritable(const std::wstring& folder) {
  std::wstring probe = JoinPath(folder, L"~writable-probe");
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  DeleteFileW(probe.c_str());
  return true;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so no terminating zero is
  // counted; a length of zero would be an error, hence the early return.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace e2e
