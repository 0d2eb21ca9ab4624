#pragma once

#include "runtime/Registry.h"

namespace rt::win32 {

// The registry's ANSI entry points, as the Registry module calls them.
class RegistryWin final : public RegistryApi {
 public:
  long OpenKey(Key root, const std::string& path, Key* key) override;
  long QueryValue(Key key, const std::string& name, std::uint32_t* type, std::uint8_t* data,
                  std::uint32_t* size) override;
  long CreateKey(Key root, const std::string& path, Key* key) override;
  long SetValue(Key key, const std::string& name, std::uint32_t type, const std::uint8_t* data,
                std::uint32_t size) override;
  long CloseKey(Key key) override;
  long DeleteKeyTree(Key root, const std::string& path) override;
};

}  // namespace rt::win32
