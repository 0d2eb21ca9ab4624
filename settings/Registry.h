#pragma once

#include <string>
#include <utility>
#include <vector>

#include "runtime/Registry.h"

namespace settings {

// The program's only access to the registry: three string operations that
// never report an error. A failed read gives the caller's default text, a
// failed write or deletion leaves the registry as it was.
class Registry {
 public:
  using Key = rt::RegistryApi::Key;
  static constexpr Key HKEY_CLASSES_ROOT_ = rt::RegistryApi::kClassesRoot;
  static constexpr Key HKEY_CURRENT_USER_ = rt::RegistryApi::kCurrentUser;

  explicit Registry(rt::RegistryApi& api) : api_(api) {}

  std::wstring GetRegString(Key root, const std::wstring& keyPath, const std::wstring& valueName,
                            const std::wstring& defaultText);
  // Writes REG_SZ without a terminating zero. False when the value could not
  // be written; callers that follow the program's rule of silence ignore it.
  bool SaveRegString(Key root, const std::wstring& keyPath, const std::wstring& valueName, const std::wstring& text);
  // Name and text of each value, in order, each written as SaveRegString
  // writes it, the key made and opened once for all. False when any could
  // not be written.
  using Values = std::vector<std::pair<std::wstring, std::wstring>>;
  bool SaveRegStrings(Key root, const std::wstring& keyPath, const Values& values);
  void DeleteRegKey(Key root, const std::wstring& keyPath);

 private:
  rt::RegistryApi& api_;
};

}  // namespace settings
