#pragma once

#include <windows.h>

#include <string>

namespace e2e {

// The registry as the tests set it up and read it back, through the ANSI
// functions the program uses.

struct RegistryValue {
  bool present = false;
  DWORD type = REG_NONE;
  std::string text;  // the data up to the first zero, for string types
};

RegistryValue ReadValue(HKEY root, const std::string& keyPath, const std::string& valueName);
// Writes REG_SZ as the program does: the text's bytes, no terminating zero.
bool WriteString(HKEY root, const std::string& keyPath, const std::string& valueName, const std::string& text);
bool KeyExists(HKEY root, const std::string& keyPath);
// Removes the key with everything below it; a missing key is no error.
void DeleteKeyTree(HKEY root, const std::string& keyPath);

// Every key, value name, type and data below the key, one per line, sorted:
// two snapshots are equal when nothing below the key changed.
std::string Snapshot(HKEY root, const std::string& keyPath);

}  // namespace e2e
