#include "conversion/OutputName.h"

namespace conversion {

namespace {

constexpr double kFullBarTwips = 2115;

}  // namespace

std::optional<std::wstring> BaseName(const std::wstring& sourcePath) {
  if (sourcePath.size() < 4) return std::nullopt;
  return sourcePath.substr(0, sourcePath.size() - 4);
}

float ProgressWidth(std::int64_t index, std::int64_t last) {
  if (last <= 0) return static_cast<float>(kFullBarTwips);
  return static_cast<float>(kFullBarTwips * (static_cast<double>(index) / static_cast<double>(last)));
}

}  // namespace conversion
