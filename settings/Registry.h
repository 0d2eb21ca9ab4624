#pragma once

#include <string>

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
  void DeleteRegKey(Key root, const std::wstring& keyPath);

 private:
  rt::RegistryApi& api_;
};

}  // namespace settings
