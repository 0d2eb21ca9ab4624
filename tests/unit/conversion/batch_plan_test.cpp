// The batch's output names, decided from the list before the first file: no
// entry's output is another entry's source, and a re-run numbers alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/BatchPlan.h"

namespace {

using conversion::PlanBatch;

// An entry's planned output as the test writes it: "-" for a JPEG left alone.
std::vector<std::wstring> Outputs(const std::vector<std::wstring>& names, bool allFormats) {
  const conversion::BatchPlan plan = PlanBatch(names, allFormats);
  std::vector<std::wstring> outputs;
  for (const conversion::PlannedEntry& entry : plan.entries) {
    if (entry.alreadyJpeg) {
      outputs.emplace_back(L"-");
      continue;
    }
    const std::wstring base = entry.name.substr(0, entry.name.size() - 4);
    outputs.push_back(entry.number == 1 ? base + L".jpg" : base + L"_" + std::to_wstring(entry.number) + L".jpg");
  }
  return outputs;
}

struct PlanCase {
  const char* what;
  std::vector<std::wstring> names;  // as the list sorts them
  bool allFormats;
  std::vector<std::wstring> outputs;
};

TEST(BatchPlan, OutputOfEachEntry) {
  const PlanCase cases[] = {
      {"a listed JPEG keeps its name: the other source on it is numbered",
       {L"IMG_0001.bmp", L"IMG_0001.jpg"},
       true,
       {L"IMG_0001_2.jpg", L"-"}},
      {"the re-run of that batch lists the numbered output and numbers alike",
       {L"IMG_0001.bmp", L"IMG_0001.jpg", L"IMG_0001_2.jpg"},
       true,
       {L"IMG_0001_2.jpg", L"-", L"-"}},
      {"several sources on one name: the first keeps it, the rest from 2",
       {L"a.bmp", L"a.gif", L"a.pcx"},
       true,
       {L"a.jpg", L"a_2.jpg", L"a_3.jpg"}},
      {"their re-run, the outputs listed: numbered ones stay where they were",
       {L"a.bmp", L"a.gif", L"a.jpg", L"a.pcx", L"a_2.jpg", L"a_3.jpg"},
       true,
       {L"a_2.jpg", L"a_3.jpg", L"-", L"a_4.jpg", L"-", L"-"}},
      {"and the run after that makes the same files",
       {L"a.bmp", L"a.gif", L"a.jpg", L"a.pcx", L"a_2.jpg", L"a_3.jpg", L"a_4.jpg"},
       true,
       {L"a_2.jpg", L"a_3.jpg", L"-", L"a_4.jpg", L"-", L"-", L"-"}},
      {"a number never takes another entry's plain name, wherever it stands in the list",
       {L"a.bmp", L"a.gif", L"a_2.bmp"},
       true,
       {L"a.jpg", L"a_3.jpg", L"a_2.jpg"}},
      {"nor a listed JPEG on another entry's plain name",
       {L"a.bmp", L"a.gif", L"a_2.bmp", L"a_2.jpg"},
       true,
       {L"a.jpg", L"a_3.jpg", L"a_2_2.jpg", L"-"}},
      {"letter case makes no new name", {L"B.gif", L"b.bmp"}, true, {L"B.jpg", L"b_2.jpg"}},
      {"letter case of a listed JPEG neither", {L"cat.bmp", L"CAT.JPG"}, true, {L"cat_2.jpg", L"-"}},
      {"(*.jpg) recompresses each JPEG over itself", {L"a.jpg", L"b.JPG"}, false, {L"a.jpg", L"b.jpg"}},
      {"no collision: every plain name", {L"a.bmp", L"b.bmp", L"c.gif"}, true, {L"a.jpg", L"b.jpg", L"c.jpg"}},
  };
  for (const PlanCase& c : cases) {
    EXPECT_EQ(Outputs(c.names, c.allFormats), c.outputs) << c.what;
  }
}

// The names a rename on the overwrite question must leave to the batch:
// every name given out and every entry's plain name.
TEST(BatchPlan, KeepsEveryOutputAndPlainName) {
  const conversion::BatchPlan plan = PlanBatch({L"A.bmp", L"a.gif", L"b.jpg", L"c.pcx"}, true);
  EXPECT_EQ(plan.kept, (std::set<std::wstring>{L"a.jpg", L"a_2.jpg", L"c.jpg"}));
}

// A listed JPEG on an entry's plain name may be that entry's earlier output:
// the entry is numbered until the batch finds out, and when it is, it takes
// the plain name and its group is numbered as if the file had not been
// listed.
TEST(BatchPlan, EarlierOutputGivesThePlainNameBack) {
  conversion::BatchPlan plan =
      PlanBatch({L"a.bmp", L"a.gif", L"a.jpg", L"a.pcx", L"a_2.jpg", L"a_3.jpg", L"b.bmp"}, true, L"C:\\P\\");
  const auto numbers = [&] {
    std::vector<std::int64_t> all;
    for (const auto& entry : plan.entries) all.push_back(entry.alreadyJpeg ? 0 : entry.number);
    return all;
  };
  EXPECT_TRUE(plan.entries[0].mayBeEarlierOutput);
  EXPECT_FALSE(plan.entries[1].mayBeEarlierOutput);
  EXPECT_FALSE(plan.entries[6].mayBeEarlierOutput);
  EXPECT_EQ(numbers(), (std::vector<std::int64_t>{2, 3, 0, 4, 0, 0, 1}));
  plan.GivePlainTo(0);
  EXPECT_EQ(numbers(), (std::vector<std::int64_t>{1, 2, 0, 3, 0, 0, 1}));
  EXPECT_EQ(plan.kept,
            (std::set<std::wstring>{L"c:\\p\\a.jpg", L"c:\\p\\a_2.jpg", L"c:\\p\\a_3.jpg", L"c:\\p\\b.jpg"}));
  plan.GivePlainTo(1);  // not one that may be: nothing changes
  EXPECT_EQ(numbers(), (std::vector<std::int64_t>{1, 2, 0, 3, 0, 0, 1}));
}

}  // namespace
