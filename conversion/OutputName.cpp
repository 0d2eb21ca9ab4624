#include "conversion/OutputName.h"

#include <algorithm>
#include <cwctype>

namespace conversion {

namespace {

constexpr double kFullBarTwips = 2115;
constexpr std::size_t kExtensionLength = 4;  // the dot and three characters

// Characters that end a file's name: what comes after them is not its extension.
bool Separates(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }
// An extension's three characters are of the file's name and hold no dot:
// "a.b.c" has no three-letter extension.
bool OutsideExtension(wchar_t c) { return Separates(c) || c == L'.'; }

}  // namespace

std::optional<std::wstring> BaseName(const std::wstring& sourcePath) {
  if (sourcePath.empty() || Separates(sourcePath.back())) return std::nullopt;
  const std::size_t size = sourcePath.size();
  if (size >= kExtensionLength && sourcePath[size - kExtensionLength] == L'.' &&
      std::none_of(sourcePath.end() - (kExtensionLength - 1), sourcePath.end(), OutsideExtension)) {
    return sourcePath.substr(0, size - kExtensionLength);
  }
  return sourcePath;
}

std::wstring FoldedPath(const std::wstring& path) {
  std::wstring folded = path;
  std::transform(folded.begin(), folded.end(), folded.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c))); });
  return folded;
}

bool IsJpegName(const std::wstring& name) {
  return name.size() >= kExtensionLength && FoldedPath(name.substr(name.size() - kExtensionLength)) == L".jpg";
}

float ProgressWidth(std::int64_t index, std::int64_t last) {
  if (last <= 0) return static_cast<float>(kFullBarTwips);
  return static_cast<float>(kFullBarTwips * (static_cast<double>(index) / static_cast<double>(last)));
}

}  // namespace conversion
