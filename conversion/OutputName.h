#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace conversion {

// The output's base name: the source path less its extension when the path
// ends in "." and three characters of the file's own name (cat.gif gives
// cat); otherwise the whole path (IMG gives IMG, cat.jpeg gives cat.jpeg),
// so that the output always lies beside its source. Nothing when the path
// names no file: empty, or ending in a separator.
std::optional<std::wstring> BaseName(const std::wstring& sourcePath);

inline std::wstring PlainOutput(const std::wstring& base) { return base + L".jpg"; }
inline std::wstring NumberedOutput(const std::wstring& base, std::int64_t number) {
  return base + L"_" + std::to_wstring(number) + L".jpg";
}

// True for a name ending in ".jpg" in any letter case: a JPEG source, whose
// output name is its own.
bool IsJpegName(const std::wstring& name);

// A path as the file system compares it, without regard to letter case.
std::wstring FoldedPath(const std::wstring& path);

// Width in twips of the progress bar after entry `index` of a list whose last
// index is `last`: the full 2115 after the last entry, and after the only
// entry of a one-entry list.
float ProgressWidth(std::int64_t index, std::int64_t last);

}  // namespace conversion
