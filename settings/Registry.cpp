/*
 * Carries wide strings to the registry's ANSI interface and back. Reads and writes get a key, use
 * it and close it again before returning, while a deletion goes straight to the tree delete. Error
 * codes end here: callers see a default text, a bool or nothing.
 */
#include "settings/Registry.h"

#include <vector>

#include "runtime/Ansi.h"

namespace settings {

std::wstring Registry::GetRegString(Key root, const std::wstring& keyPath, const std::wstring& valueName,
                                    const std::wstring& defaultText) {
  std::wstring result = defaultText;
  Key key = 0;
  // A failed open leaves the key 0. RegistryWin::QueryValue refuses that handle, so the default
  // text stands.
  api_.OpenKey(root, rt::ToAnsi(keyPath), &key);
  const std::string name = rt::ToAnsi(valueName);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // The first query has no buffer and asks only for type and size; a value that is not REG_SZ
  // counts as unreadable and gives the default.
  if (api_.QueryValue(key, name, &type, nullptr, &size) == 0 && type == rt::RegistryApi::kRegSz) {
    std::vector<std::uint8_t> buffer(size, static_cast<std::uint8_t>(' '));
    std::uint32_t got = size;
    api_.QueryValue(key, name, &type, buffer.data(), &got);
    const std::wstring text = rt::FromAnsi(std::string(buffer.begin(), buffer.end()));
    // Cut at the first zero character: values written by other programs
    // carry a terminating zero. The position is held in full width, so a
    // value of any length reads.
    const std::size_t zero = text.find(L'\0');
    result = zero == std::wstring::npos ? text : text.substr(0, zero);
  }
  if (key != 0) api_.CloseKey(key);
  return result;
}

bool Registry::SaveRegString(Key root, const std::wstring& keyPath, const std::wstring& valueName,
                             const std::wstring& text) {
  return SaveRegStrings(root, keyPath, {{valueName, text}});
}

bool Registry::SaveRegStrings(Key root, const std::wstring& keyPath, const Values& values) {
  Key key = 0;
  api_.CreateKey(root, rt::ToAnsi(keyPath), &key);
  bool written = true;
  for (const auto& [valueName, text] : values) {
    const std::string data = rt::ToAnsi(text);
    // The &= does not short-circuit: after a failed value the later ones are still written, and
    // the result stays false.
    written &=
        api_.SetValue(key, rt::ToAnsi(valueName), rt::RegistryApi::kRegSz,
                      reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::uint32_t>(data.size())) == 0;
  }
  if (key != 0) api_.CloseKey(key);
  return written;
}

void Registry::DeleteRegKey(Key root, const std::wstring& keyPath) { api_.DeleteKeyTree(root, rt::ToAnsi(keyPath)); }

}  // namespace settings
