#pragma once

#include <cstdint>
#include <string>

namespace rt {

// The registry's ANSI entry points, byte for byte. Key handles are opaque
// numbers; 0 is no key. Results are Win32 error codes (0 is success).
class RegistryApi {
 public:
  using Key = std::uintptr_t;
  static constexpr Key kClassesRoot = 0x80000000u;
  static constexpr Key kCurrentUser = 0x80000001u;
  static constexpr std::uint32_t kRegSz = 1;
  static constexpr std::uint32_t kRegExpandSz = 2;
  static constexpr std::uint32_t kRegDword = 4;

  virtual ~RegistryApi() = default;
  virtual long OpenKey(Key root, const std::string& path, Key* key) = 0;  // RegOpenKeyA
  // RegQueryValueExA: with data == nullptr only type and size are asked for.
  virtual long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                          std::uint32_t* size) = 0;
  virtual long CreateKey(Key root, const std::string& path, Key* key) = 0;  // RegCreateKeyA
  virtual long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
                        std::uint32_t size) = 0;  // RegSetValueExA
  virtual long CloseKey(Key key) = 0;
  // Deletes the key with all its subkeys: the NT registry refuses a plain
  // delete of a key that has subkeys.
  virtual long DeleteKeyTree(Key root, const std::string& path) = 0;
};

}  // namespace rt
