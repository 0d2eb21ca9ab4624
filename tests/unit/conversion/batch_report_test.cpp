// The batch's end message reads as a sentence whether one file or several
// are counted.
#include <gtest/gtest.h>

#include "conversion/BatchReport.h"

namespace {

TEST(BatchReport, CountsReadForOneFileAndForSeveral) {
  struct Case {
    int n;
    const wchar_t* incomplete;
    const wchar_t* renamed;
    const wchar_t* jpeg;
  };
  // Singular and plural differ in more than the noun: "was" and "were", "it was" and "they were"
  // change too, so each sentence is checked in full for 1 and for 2.
  const Case cases[] = {
      {1, L"1 picture was incomplete and was converted all the same:", L"1 file was written under a numbered name",
       L"Left as it was, already JPEG: 1 file."},
      {2, L"2 pictures were incomplete and were converted all the same:", L"2 files were written under a numbered name",
       L"Left as they were, already JPEG: 2 files."},
  };
  for (const Case& c : cases) {
    conversion::BatchReport report;
    // The total stays at 5 while n changes, so each sentence has to take its wording from its own
    // count and not from the total.
    report.count = 5;
    for (int i = 0; i < c.n; ++i) {
      report.incomplete.push_back(L"\"cut" + std::to_wstring(i) + L".bmp\"");
      report.renamed.push_back(L"\"a" + std::to_wstring(i) + L".dib\" as \"a_2.jpg\"");
    }
    report.alreadyJpeg = c.n;
    const std::wstring text = report.Text();
    // Substring searches leave the order and the surrounding text of the report free.
    EXPECT_NE(text.find(c.incomplete), std::wstring::npos) << text;
    EXPECT_NE(text.find(c.renamed), std::wstring::npos) << text;
    EXPECT_NE(text.find(c.jpeg), std::wstring::npos) << text;
  }
}

}  // namespace
