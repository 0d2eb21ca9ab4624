#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace conversion {

// The source path less its last four characters, whatever they are; nothing
// when the path is shorter than four characters.
std::optional<std::wstring> BaseName(const std::wstring& sourcePath);

inline std::wstring PlainOutput(const std::wstring& base) { return base + L".jpg"; }
inline std::wstring NumberedOutput(const std::wstring& base, std::int64_t number) {
  return base + L"_" + std::to_wstring(number) + L".jpg";
}

// Width in twips of the progress bar after entry `index` of a list whose last
// index is `last`: the full 2115 after the last entry, and after the only
// entry of a one-entry list.
float ProgressWidth(std::int64_t index, std::int64_t last);

}  // namespace conversion
