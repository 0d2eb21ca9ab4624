// PlanSave and WritePlanned called directly, over the fakes: which pictures
// are refused and why, where the overwrite policy puts the output, and what
// a failed write leaves behind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "conversion/OutputName.h"
#include "conversion/SaveProcedure.h"
#include "fakes.h"

namespace {

using conversion::LoadedPicture;
using conversion::LoadOutcome;
using conversion::SavePlan;

// Exercises the two halves of saving a loaded picture. PlanSave looks at the load result, the
// overwrite policy and the batch's target, asks the user if it has to, and returns a plan:
// refused, cancelled, or write to a given output. WritePlanned then carries out a write plan
// through the library and reports whether the file was written, whether the picture was incomplete
// and why it failed. A rename reserves its new name on disk during planning, so a failed write has
// to give that name back.
const std::wstring kSource = L"C:\\p\\cat.gif";
const std::wstring kOutput = L"C:\\p\\cat.jpg";
const std::wstring kNumbered = L"C:\\p\\cat_2.jpg";

bool Names(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The LoadedPicture a test passes in is independent of the fake library, which has a good picture
// loaded throughout. A refusal therefore comes from the described outcome and status, not from the
// library's state.
class SaveProcedure : public ::testing::Test {
 protected:
  SaveProcedure() {
    library.files = &files;
    surface.files = &files;
    Picture1.SetSurface(&surface);
    library.pictures[kSource] = {10, 10};
    library.NViewLibLoad(kSource, 0);
  }
  // The defaults describe a single save outside a batch: prompting is on, and the target has
  // neither a batch number nor names to keep.
  SavePlan Plan(const LoadedPicture& picture, bool dontPrompt = false, const conversion::BatchTarget& target = {}) {
    return conversion::PlanSave(picture, dontPrompt, target, {files, messages});
  }
  conversion::WriteResult Write(const SavePlan& plan, const LoadedPicture& picture) {
    return conversion::WritePlanned(plan, picture, L"85", Picture1, {library, files});
  }

  fakes::FakeFiles files;
  fakes::FakeMessages messages;
  fakes::FakeLibrary library;
  fakes::FakeSurface surface;
  rt::PictureBox Picture1{L"Picture1", nullptr, {0, 0, 1560, 810}, 2};
};

// A picture that did not load is never planned for writing, and the reason
// names the file; an incomplete one is written.
TEST_F(SaveProcedure, RefusesWhatDidNotLoadAndSaysWhy) {
  // Both outcome and status decide. Status 0 is a whole picture and 1 an incomplete one, and both
  // are accepted, as is a missing status. Status 2 is refused even though the outcome says Loaded.
  // A path ending in a backslash has no file name to derive an output from, so it is refused
  // although its load looks fine.
  const struct {
    const char* name;
    LoadedPicture picture;
    bool refused;
    std::wstring says;
  } cases[] = {
      {"no file name", {L"C:\\p\\", LoadOutcome::Loaded, 0}, true, L"is not the name of a picture file"},
      {"library missing", {kSource, LoadOutcome::LibraryMissing, std::nullopt}, true, L"NViewLib.dll"},
      {"not loaded", {kSource, LoadOutcome::NotLoaded, 8}, true, L"cat.gif"},
      {"loaded, but its status left no picture", {kSource, LoadOutcome::Loaded, 2}, true, L"cat.gif"},
      {"incomplete", {kSource, LoadOutcome::Loaded, 1}, false, L""},
      {"an older library, without a status", {kSource, LoadOutcome::Loaded, std::nullopt}, false, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SavePlan plan = Plan(c.picture);
    EXPECT_EQ(plan.kind == SavePlan::Kind::Refused, c.refused);
    if (c.refused) {
      EXPECT_TRUE(Names(plan.failure, c.says)) << plan.failure;
    } else {
      EXPECT_EQ(plan.choice.output, kOutput);
    }
  }
  // Checked once after the loop, over all the cases together: planning to a free name or refusing
  // neither creates a file nor asks a question.
  EXPECT_TRUE(files.created.empty());
  EXPECT_TRUE(messages.shown.empty());
}

// The plain name outside a batch; the number a batch gave, under the same
// policy; a rename on the question skips the names the batch keeps (here
// cat.jpg and cat_2.jpg).
TEST_F(SaveProcedure, OutputByTheOverwritePolicy) {
  const LoadedPicture picture{kSource, LoadOutcome::Loaded, 0};
  const std::wstring kThird = L"C:\\p\\cat_3.jpg";
  // The names are passed through FoldedPath because the kept set is compared in folded form. With
  // cat.jpg and cat_2.jpg both in it, a rename moves on to cat_3.jpg even where cat_2.jpg is free
  // on disk.
  const std::set<std::wstring> kept = {conversion::FoldedPath(kOutput), conversion::FoldedPath(kNumbered)};
  const struct {
    const char* name;
    bool exists;  // the target holds a file with content
    bool dontPrompt;
    std::int64_t number;  // from the batch's plan; 1 outside a batch
    int answer;
    SavePlan::Kind kind;
    std::wstring output;
    bool reserved;
    std::size_t questions;
  } cases[] = {
      {"free name", false, false, 1, 0, SavePlan::Kind::Write, kOutput, false, 0},
      {"taken, replace", true, false, 1, rt::MessageBoxService::kYes, SavePlan::Kind::Write, kOutput, false, 1},
      {"taken, rename", true, false, 1, rt::MessageBoxService::kNo, SavePlan::Kind::Write, kThird, true, 1},
      {"taken, cancel", true, false, 1, rt::MessageBoxService::kCancel, SavePlan::Kind::Cancelled, L"", false, 1},
      {"taken, no prompt", true, true, 1, 0, SavePlan::Kind::Write, kOutput, false, 0},
      {"numbered by the batch, free", false, false, 2, 0, SavePlan::Kind::Write, kNumbered, false, 0},
      {"numbered by the batch, no prompt", true, true, 2, 0, SavePlan::Kind::Write, kNumbered, false, 0},
      {"numbered by the batch, replace", true, false, 2, rt::MessageBoxService::kYes, SavePlan::Kind::Write, kNumbered,
       false, 1},
      {"numbered by the batch, rename", true, false, 2, rt::MessageBoxService::kNo, SavePlan::Kind::Write, kThird, true,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A rename leaves its reserved file behind, so without this reset cat_3.jpg from one case
    // would be taken in the next. Assigning in place keeps the pointers that library and surface
    // hold to files valid.
    files = {};
    messages = {};
    const std::wstring target = c.number > 1 ? kNumbered : kOutput;
    if (c.exists) files.files[target] = 500;
    // An answer of 0 marks a case in which no question is expected, so none is queued.
    if (c.answer != 0) messages.answers = {c.answer};
    const SavePlan plan = Plan(picture, c.dontPrompt, {c.number, &kept});
    EXPECT_EQ(plan.kind, c.kind);
    if (c.kind == SavePlan::Kind::Write) {
      EXPECT_EQ(plan.choice.output, c.output);
    }
    // Set just for a rename, the one case where planning itself creates the file. A replaced file
    // must not be marked, or a failed write would delete it.
    EXPECT_EQ(plan.choice.reserved, c.reserved);
    // Follows the number given by the batch, not the final name: a rename from cat_2.jpg to
    // cat_3.jpg still counts as numbered, while one from cat.jpg to cat_3.jpg does not.
    EXPECT_EQ(plan.choice.numberedInBatch, c.number > 1);
    EXPECT_EQ(messages.shown.size(), c.questions);
    if (c.exists) {
      EXPECT_EQ(files.files[target], 500) << "planning never touches the old file";
    }
  }
}

TEST_F(SaveProcedure, WritesThePlannedOutputAndSaysWhenThePictureWasIncomplete) {
  for (const std::int16_t status : {std::int16_t{0}, std::int16_t{1}}) {
    SCOPED_TRACE(status);
    const LoadedPicture picture{kSource, LoadOutcome::Loaded, status};
    const conversion::WriteResult result = Write(Plan(picture), picture);
    EXPECT_TRUE(result.written);
    // An incomplete picture is still a success: written is true and failure is empty, and this
    // flag alone carries the news to the caller.
    EXPECT_EQ(result.incomplete, status == 1);
    EXPECT_TRUE(result.failure.empty());
    EXPECT_EQ(files.files[kOutput], 1000);
    ASSERT_FALSE(library.saves.empty());
    EXPECT_EQ(library.saves.back().quality, 85);
  }
}

// A failed write removes the numbered name it had reserved, and only that:
// a replaced file is the user's and stays.
TEST_F(SaveProcedure, FailedWriteRemovesOnlyTheNameItReserved) {
  // With No, planning reserves cat_2.jpg, as no kept names apply here, and the failed write must
  // delete exactly that file. With Yes, the output is the existing cat.jpg: nothing is deleted and
  // its length stays 500.
  const LoadedPicture picture{kSource, LoadOutcome::Loaded, 0};
  for (const int answer : {rt::MessageBoxService::kNo, rt::MessageBoxService::kYes}) {
    SCOPED_TRACE(answer);
    files = {};
    files.files[kOutput] = 500;
    // Makes the destination check fail, so the save through a temporary bitmap is not tried.
    // Otherwise the deletion list would also hold the temporary bitmap.
    files.unwritableAt = {kOutput, kNumbered};  // no fallback either
    messages.answers = {answer};
    library.unwritable = {kOutput, kNumbered};
    const SavePlan plan = Plan(picture);
    ASSERT_EQ(plan.kind, SavePlan::Kind::Write);
    const conversion::WriteResult result = Write(plan, picture);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(Names(result.failure, plan.choice.output)) << result.failure;
    EXPECT_EQ(files.files.count(kNumbered), 0u);
    EXPECT_EQ(files.deleted, plan.choice.reserved ? std::vector<std::wstring>{kNumbered} : std::vector<std::wstring>{});
    EXPECT_EQ(files.files[kOutput], 500);
  }
}

}  // namespace
