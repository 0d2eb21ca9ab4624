#include "conversion/BatchReport.h"

namespace conversion {

namespace {

constexpr std::size_t kListed = 15;

void List(std::wstring& text, const std::vector<std::wstring>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < kListed; ++i) text += L"\n" + lines[i];
  if (lines.size() > kListed) text += L"\n... and " + std::to_wstring(lines.size() - kListed) + L" more.";
}

void Section(std::wstring& text, const std::wstring& heading, const std::vector<std::wstring>& lines) {
  if (lines.empty()) return;
  if (!text.empty()) text += L"\n\n";
  text += heading + L"\n";
  List(text, lines);
}

}  // namespace

std::wstring BatchReport::Text() const {
  std::wstring text;
  Section(text, std::to_wstring(failures.size()) + L" of " + std::to_wstring(count) + L" files could not be converted:",
          failures);
  Section(text, std::to_wstring(incomplete.size()) + L" pictures were incomplete and were converted all the same:",
          incomplete);
  Section(text,
          std::to_wstring(renamed.size()) +
              L" files were written under a numbered name, because this batch had already written the plain one:",
          renamed);
  if (alreadyJpeg > 0) {
    if (!text.empty()) text += L"\n\n";
    text += L"Left as they were, already JPEG: " + std::to_wstring(alreadyJpeg) + L" files.";
  }
  return text;
}

}  // namespace conversion
