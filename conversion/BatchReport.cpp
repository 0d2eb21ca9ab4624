#include "conversion/BatchReport.h"

namespace conversion {

namespace {

constexpr std::size_t kListed = 15;

void List(std::wstring& text, const std::vector<std::wstring>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < kListed; ++i) text += L"\n" + lines[i];
  // With 17 lines, 15 are listed and "... and 2 more." follows; exactly 15 get no such line.
  if (lines.size() > kListed) text += L"\n... and " + std::to_wstring(lines.size() - kListed) + L" more.";
}

void Section(std::wstring& text, const std::wstring& heading, const std::vector<std::wstring>& lines) {
  if (lines.empty()) return;
  if (!text.empty()) text += L"\n\n";
  // This newline and the one List puts before each entry leave a blank line under the heading.
  text += heading + L"\n";
  List(text, lines);
}

// "1 file was", "2 files were": the report reads as a sentence for one file too.
std::wstring Counted(std::size_t n, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

}  // namespace

std::wstring BatchReport::Text() const {
  std::wstring text;
  if (cancelledAt) {
    const std::int64_t notTried = count - current - 1 > 0 ? count - current - 1 : 0;
    text = L"The batch was stopped by Cancel at " + *cancelledAt + L".\n" + std::to_wstring(converted) + L" of " +
           std::to_wstring(count) + (converted == 1 ? L" files was converted; " : L" files were converted; ") +
           std::to_wstring(notTried) + (notTried == 1 ? L" was not tried." : L" were not tried.");
    Section(text, Counted(failures.size(), L"file", L"files") + L" could not be converted before that:", failures);
  } else {
    Section(text,
            std::to_wstring(failures.size()) + L" of " + std::to_wstring(count) + L" files could not be converted:",
            failures);
  }
  Section(text,
          Counted(incomplete.size(), L"picture was incomplete and was", L"pictures were incomplete and were") +
              L" converted all the same:",
          incomplete);
  Section(text,
          Counted(renamed.size(), L"file was", L"files were") +
              L" written under a numbered name, because the plain one belongs to another file of this batch:",
          renamed);
  if (upToDate > 0) {
    if (!text.empty()) text += L"\n\n";
    text += upToDate == 1
                ? L"Already converted at this quality, left as it was: 1 file."
                : L"Already converted at this quality, left as they were: " + std::to_wstring(upToDate) + L" files.";
  }
  if (alreadyJpeg > 0) {
    if (!text.empty()) text += L"\n\n";
    text += alreadyJpeg == 1 ? L"Left as it was, already JPEG: 1 file."
                             : L"Left as they were, already JPEG: " + std::to_wstring(alreadyJpeg) + L" files.";
  }
  return text;
}

}  // namespace conversion
