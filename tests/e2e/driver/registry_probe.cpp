/*
 * Reads, writes, deletes and dumps registry keys under a given root. The functions that open a key
 * close it before they return, so no handle outlives a call. Snapshot gathers a key's tree through
 * the recursive Collect and joins it into one text, so that a test can compare the state before
 * and after with a plain string comparison.
 */
#include "registry_probe.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace e2e {

RegistryValue ReadValue(HKEY root, const std::string& keyPath, const std::string& valueName) {
  RegistryValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
  // The first query asks only for the size, the second fetches the data into a buffer of that
  // size; the value counts as present only when both succeed.
  DWORD size = 0;
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    std::string data(size, '\0');
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &value.type, reinterpret_cast<BYTE*>(data.data()), &size) ==
        ERROR_SUCCESS) {
      value.present = true;
      data.resize(std::min<size_t>(size, data.size()));
      // Data may come with or without a terminating zero: "ab" plus a zero and bare "ab" both give
      // "ab".
      value.text = data.substr(0, data.find('\0'));
    }
  }
  RegCloseKey(key);
  return value;
}

bool WriteString(HKEY root, const std::string& keyPath, const std::string& valueName, const std::string& text) {
  HKEY key = nullptr;
  // Creates the key when it is missing and opens it otherwise.
  if (RegCreateKeyExA(root, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG result = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.data()),
                               static_cast<DWORD>(text.size()));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

bool KeyExists(HKEY root, const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void DeleteKeyTree(HKEY root, const std::string& keyPath) { SHDeleteKeyA(root, keyPath.c_str()); }

namespace {

// NOLINTNEXTLINE(misc-no-recursion): over a tree the tests made, a few levels deep
void Collect(HKEY root, const std::string& path, std::vector<std::string>& lines) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  // A missing key adds no line while an empty one adds its own, so the two differ in a snapshot.
  lines.push_back("[" + path + "]");
  char name[16384];
  for (DWORD index = 0;; ++index) {
    // The call overwrites both sizes, so they are reset to the full buffers for each value.
    DWORD nameSize = sizeof name;
    DWORD type = 0;
    BYTE data[4096];
    DWORD dataSize = sizeof data;
    LONG result = RegEnumValueA(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
    if (result == ERROR_NO_MORE_ITEMS) break;
    std::string line = "[" + path + "] \"" + std::string(name, nameSize) + "\" type " + std::to_string(type) + " =";
    if (result == ERROR_SUCCESS) {
      for (DWORD i = 0; i < dataSize; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", data[i]);
        line += hex;
      }
    } else {
      line += " (unreadable)";
    }
    lines.push_back(line);
  }
  // Subkey names are collected first so that this key is closed before the recursion opens the
  // next one.
  std::vector<std::string> subkeys;
  for (DWORD index = 0;; ++index) {
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.emplace_back(name, nameSize);
  }
  RegCloseKey(key);
  for (const std::string& subkey : subkeys) Collect(root, path + "\\" + subkey, lines);
}

}  // namespace

std::string Snapshot(HKEY root, const std::string& keyPath) {
  std::vector<std::string> lines;
  Collect(root, keyPath, lines);
  // The registry promises no order for values, so sorting keeps it out of the comparison.
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

}  // namespace e2e
