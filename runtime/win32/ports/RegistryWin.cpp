#include "runtime/win32/ports/RegistryWin.h"

#include <windows.h>

namespace rt::win32 {

namespace {

HKEY ToHkey(RegistryApi::Key key) { return reinterpret_cast<HKEY>(key); }
RegistryApi::Key FromHkey(HKEY key) { return reinterpret_cast<RegistryApi::Key>(key); }

// The ANSI calls take zero-terminated names: one with a zero inside would
// reach a different, shorter key or value name.
bool Whole(const std::string& name) { return name.find('\0') == std::string::npos; }

}  // namespace

long RegistryWin::OpenKey(Key root, const std::string& path, Key* key) {
  *key = 0;
  if (!Whole(path)) return ERROR_INVALID_PARAMETER;
  HKEY opened = nullptr;
  const LONG result = RegOpenKeyA(ToHkey(root), path.c_str(), &opened);
  *key = result == ERROR_SUCCESS ? FromHkey(opened) : 0;
  return result;
}

long RegistryWin::QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                             std::uint32_t* size) {
  if (key == 0) return ERROR_INVALID_HANDLE;
  if (!Whole(name)) return ERROR_INVALID_PARAMETER;
  DWORD valueType = 0;
  DWORD byteCount = size != nullptr ? *size : 0;
  const LONG result = RegQueryValueExA(ToHkey(key), name.c_str(), nullptr, &valueType, data, &byteCount);
  if (type != nullptr) *type = valueType;
  if (size != nullptr) *size = byteCount;
  return result;
}

long RegistryWin::CreateKey(Key root, const std::string& path, Key* key) {
  *key = 0;
  if (!Whole(path)) return ERROR_INVALID_PARAMETER;
  HKEY created = nullptr;
  const LONG result = RegCreateKeyA(ToHkey(root), path.c_str(), &created);
  *key = result == ERROR_SUCCESS ? FromHkey(created) : 0;
  return result;
}

long RegistryWin::SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
                           std::uint32_t size) {
  if (key == 0) return ERROR_INVALID_HANDLE;
  if (!Whole(name)) return ERROR_INVALID_PARAMETER;
  static const BYTE kNoData = 0;
  return RegSetValueExA(ToHkey(key), name.c_str(), 0, type, data != nullptr ? data : &kNoData, size);
}

long RegistryWin::CloseKey(Key key) { return RegCloseKey(ToHkey(key)); }

long RegistryWin::DeleteKeyTree(Key root, const std::string& path) {
  // An empty path (or one of only separators) names the root itself: the
  // tree delete would empty the whole root. No caller means that.
  if (path.find_first_not_of('\\') == std::string::npos || !Whole(path)) return ERROR_INVALID_PARAMETER;
  return RegDeleteTreeA(ToHkey(root), path.c_str());
}

}  // namespace rt::win32
