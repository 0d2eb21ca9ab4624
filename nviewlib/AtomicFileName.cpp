#include <string>

#include "AtomicFile.h"

namespace nv {

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target, unsigned long process,
                                          unsigned attempt) {
  const std::string name = "~nvl" + std::to_string(process) + "-" + std::to_string(attempt) + ".tmp";
  const std::filesystem::path folder = target.parent_path();
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

namespace {
// Consumes one or more digits at `at`.
bool Digits(const std::wstring& text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') ++at;
  return at > start;
}
}  // namespace

bool IsTemporaryName(const std::filesystem::path& name) {
  const std::wstring text = name.filename().wstring();
  const std::wstring prefix = L"~nvl", suffix = L".tmp";
  // The 3 is the least that fits between prefix and suffix: a digit, the dash, a digit.
  if (text.size() < prefix.size() + suffix.size() + 3 || text.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  // In "~nvl12-3.tmp" the index goes from 4 to 6, 7 and then 8.
  if (!Digits(text, at) || at >= text.size() || text[at++] != L'-' || !Digits(text, at)) return false;
  // Compares through to the end, so "~nvl12-3.tmp.bak" is refused.
  return text.compare(at, std::wstring::npos, suffix) == 0;
}

bool BeginsAsSavedOutput(const std::uint8_t* bytes, std::size_t size) {
  // The JPEG writer starts every file with the start-of-image marker and the
  // next marker's prefix; a save killed before its first write leaves 0 bytes.
  if (size == 0) return true;
  return size >= kOutputStartBytes && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace nv
