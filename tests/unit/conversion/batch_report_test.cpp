// The batch's end message reads as a sentence whether one file or several
// are counted.
#include <gtest/gtest.h>

#include "conversion/BatchReport.h"

namespace {

// Builds BatchReport values by hand and searches the message that Text() makes from them for whole
// phrases. One test covers a batch that ran to its end, the other a batch stopped by Cancel. Both
// are tables whose rows differ in counts, because noun and verb have to change together with the
// number. Where order matters, positions returned by find are compared.
TEST(BatchReport, CountsReadForOneFileAndForSeveral) {
  struct Case {
    int n;
    const wchar_t* incomplete;
    const wchar_t* renamed;
    const wchar_t* jpeg;
  };
  const Case cases[] = {
      {1, L"1 picture was incomplete and was converted all the same:", L"1 file was written under a numbered name",
       L"Left as it was, already JPEG: 1 file."},
      {2, L"2 pictures were incomplete and were converted all the same:", L"2 files were written under a numbered name",
       L"Left as they were, already JPEG: 2 files."},
  };
  for (const Case& c : cases) {
    conversion::BatchReport report;
    // Stays at 5 while c.n is 1 or 2, so the wording must follow the length of each list and
    // alreadyJpeg, not the size of the batch.
    report.count = 5;
    for (int i = 0; i < c.n; ++i) {
      report.incomplete.push_back(L"\"cut" + std::to_wstring(i) + L".bmp\"");
      report.renamed.push_back(L"\"a" + std::to_wstring(i) + L".dib\" as \"a_2.jpg\"");
    }
    report.alreadyJpeg = c.n;
    const std::wstring text = report.Text();
    EXPECT_NE(text.find(c.incomplete), std::wstring::npos) << text;
    EXPECT_NE(text.find(c.renamed), std::wstring::npos) << text;
    EXPECT_NE(text.find(c.jpeg), std::wstring::npos) << text;
  }
}

// After a Cancel the message says first where the batch stopped, how many
// files were converted and how many were never tried, then what failed
// before; the other news follows as after a batch that ran to its end.
TEST(BatchReport, CancelSaysWhereItStoppedAndWhatWasLeft) {
  struct Case {
    std::int64_t current, converted;
    std::size_t failed;
    const wchar_t* counts;
    const wchar_t* failures;  // nullptr: no such heading
  };
  // In each row current is converted plus failed, the files finished before the stop. The file at
  // which Cancel came is in neither count, so "not tried" is count - current - 1: 16 - 1 - 1 = 14,
  // 16 - 14 - 1 = 1, 16 - 15 - 1 = 0. Zero takes the plural verb.
  const Case cases[] = {
      {1, 0, 1, L"0 of 16 files were converted; 14 were not tried.", L"1 file could not be converted before that:"},
      {14, 1, 13, L"1 of 16 files was converted; 1 was not tried.", L"13 files could not be converted before that:"},
      {15, 15, 0, L"15 of 16 files were converted; 0 were not tried.", nullptr},
  };
  for (const Case& c : cases) {
    conversion::BatchReport report;
    report.count = 16;
    report.current = c.current;
    report.converted = c.converted;
    for (std::size_t i = 0; i < c.failed; ++i) {
      report.failures.push_back(L"\"broken" + std::to_wstring(i) + L".pcx\" is damaged.");
    }
    report.renamed.emplace_back(L"\"a.dib\" as \"a_2.jpg\"");
    report.cancelledAt = L"\"C:\\p\\cat.bmp\"";
    const std::wstring text = report.Text();
    const std::size_t stopped = text.find(L"The batch was stopped by Cancel at \"C:\\p\\cat.bmp\".");
    const std::size_t counts = text.find(c.counts);
    const std::size_t renamed = text.find(L"a.dib");
    EXPECT_EQ(stopped, 0u) << text;
    // Stops here on a missing phrase: npos is the largest size_t, so "stopped < counts" would hold
    // without the phrase being there.
    ASSERT_NE(counts, std::wstring::npos) << text;
    EXPECT_LT(stopped, counts) << text;
    EXPECT_LT(counts, renamed) << text;
    // The words "of 16 files could not be converted" must not turn up after a Cancel, where
    // failures have the "before that" heading instead.
    EXPECT_EQ(text.find(L"of 16 files could not be converted"), std::wstring::npos) << text;
    if (c.failures == nullptr) {
      EXPECT_EQ(text.find(L"broken"), std::wstring::npos) << text;
      continue;
    }
    const std::size_t failures = text.find(c.failures);
    ASSERT_NE(failures, std::wstring::npos) << text;
    EXPECT_LT(counts, failures) << text;
    EXPECT_LT(failures, text.find(L"broken0.pcx")) << text;
    EXPECT_LT(text.find(L"broken0.pcx"), renamed) << text;
  }
}

}  // namespace
