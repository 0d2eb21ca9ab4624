// RunBatch called directly, over a file list of the fakes: what it hands to
// the conversion, in which order, and how far the bar has come after each.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "conversion/BatchLoop.h"
#include "fakes.h"

namespace {

class Widths final : public conversion::ProgressSink {
 public:
  void Advance(float widthTwips) override { seen.push_back(widthTwips); }
  std::vector<float> seen;
};

class BatchLoop : public ::testing::Test {
 protected:
  BatchLoop() { list.SetLister(&folders); }
  // The list over `folder` holding `names`, under `pattern`.
  void Show(const std::wstring& folder, const std::vector<std::wstring>& names, const std::wstring& pattern) {
    folders.folders[folder] = names;
    list.SetPattern(pattern);
    ASSERT_TRUE(list.SetPath(folder));
  }
  void Run(bool skipJpegSources) {
    const conversion::BatchPlan plan = conversion::PlanListedBatch(list, skipJpegSources);
    conversion::RunBatch(
        list, plan, [this](const std::wstring& path, std::size_t /*index*/) { converted.push_back(path); }, widths,
        report);
  }

  fakes::FakeFolders folders;
  rt::FileList list{L"File1", nullptr, {0, 0, 100, 100}, L"*.*"};
  std::vector<std::wstring> converted;
  Widths widths;
  conversion::BatchReport report;
};

TEST_F(BatchLoop, ConvertsEveryEntryInOrderAndAdvancesTheBarAfterEach) {
  Show(L"C:\\pics", {L"a.bmp", L"b.gif", L"c.pcx"}, L"*.*");
  Run(false);
  EXPECT_EQ(converted, (std::vector<std::wstring>{L"C:\\pics\\a.bmp", L"C:\\pics\\b.gif", L"C:\\pics\\c.pcx"}));
  EXPECT_EQ(widths.seen, (std::vector<float>{0, 1057.5f, 2115}));
  EXPECT_EQ(report.count, 3);
  EXPECT_EQ(report.alreadyJpeg, 0);
  EXPECT_TRUE(report.Empty());
}

// Under "All formats" a JPEG entry is its own output: left, counted, and
// the bar still advances past it.
TEST_F(BatchLoop, JpegEntriesAreLeftAndCountedOnlyWhenAsked) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip);
    converted.clear();
    widths.seen.clear();
    report = {};
    Show(L"C:\\pics", {L"cat.bmp", L"holiday.jpg", L"old.JPG"}, L"*.*");
    Run(skip);
    if (skip) {
      EXPECT_EQ(converted, std::vector<std::wstring>{L"C:\\pics\\cat.bmp"});
      EXPECT_EQ(report.alreadyJpeg, 2);
    } else {
      EXPECT_EQ(converted.size(), 3u);
      EXPECT_EQ(report.alreadyJpeg, 0);
    }
    EXPECT_EQ(widths.seen.size(), 3u);
    EXPECT_EQ(widths.seen.back(), 2115.0f);
    EXPECT_EQ(report.count, 3);
  }
}

TEST_F(BatchLoop, EmptyListConvertsNothingAndLeavesTheBar) {
  Show(L"C:\\pics", {L"notes.txt"}, L"*.bmp");
  Run(true);
  EXPECT_TRUE(converted.empty());
  EXPECT_TRUE(widths.seen.empty());
  EXPECT_EQ(report.count, 0);
}

// The separator goes after whatever the folder ends with; and a list past
// the 16-bit count is converted whole.
TEST_F(BatchLoop, RootFolderGivesTwoSeparatorsAndALongListRunsWhole) {
  Show(L"C:\\", {L"a.bmp"}, L"*.*");
  Run(false);
  EXPECT_EQ(converted, std::vector<std::wstring>{L"C:\\\\a.bmp"});

  std::vector<std::wstring> names;
  for (int i = 0; i < 40000; ++i) names.push_back(L"p" + std::to_wstring(i) + L".bmp");
  converted.clear();
  widths.seen.clear();
  report = {};
  Show(L"C:\\many", names, L"*.bmp");
  Run(false);
  ASSERT_EQ(converted.size(), names.size());
  EXPECT_EQ(std::set<std::wstring>(converted.begin(), converted.end()).size(), names.size());
  EXPECT_EQ(converted.back(), L"C:\\many\\" + list.List(39999));
  EXPECT_EQ(report.count, 40000);
  EXPECT_EQ(widths.seen.back(), 2115.0f);
}

}  // namespace
