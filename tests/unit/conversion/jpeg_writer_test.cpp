// Writing the JPEG file, with the fallback through a temporary bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/JpegWriter.h"
#include "fakes.h"

namespace {

// Exercises NviewLibSave over fakes of the library, the file system and the picture box's surface.
// The library first saves its loaded picture straight to the output. If that fails and the
// destination can take a file, the surface is saved to a temporary bitmap, the library loads that
// bitmap and saves again, and the bitmap is deleted. The fakes record each attempt, load and
// deletion, and the tests read the path taken from those records.
const std::wstring kPicture = L"C:\\p\\cat.gif";
const std::wstring kOutput = L"C:\\p\\cat.jpg";
const std::wstring kOldTemporary = L"~temp.BMP";

class JpegWriter : public ::testing::Test {
 protected:
  // Library and surface write into the same fake file system, so a file saved by one is visible to
  // the other. The load made here stays on record, which is why library.loads starts with kPicture
  // in the tests.
  JpegWriter() {
    library.files = &files;
    surface.files = &files;
    surface.library = &library;
    Picture1.SetSurface(&surface);
    library.pictures[kPicture] = {100, 50};
    library.NViewLibLoad(kPicture, 0);
    files.files[kOldTemporary] = 321;  // a user's file of the old temporary name
  }
  bool Save(const std::wstring& quality = L"85") {
    return conversion::NviewLibSave(kOutput, quality, Picture1, {library, files});
  }
  // Takes the temporary name from the surface's record, since the test cannot know it beforehand.
  // The deletion list must hold that name alone, so a user's file can't have been removed along
  // with it.
  void ExpectTemporaryGone() {
    ASSERT_EQ(surface.savedTo.size(), 1u);
    const std::wstring& temporary = surface.savedTo[0];
    EXPECT_NE(temporary, kOldTemporary);
    EXPECT_EQ(files.files.count(temporary), 0u);
    EXPECT_EQ(files.deleted, std::vector<std::wstring>{temporary});
    EXPECT_EQ(files.files[kOldTemporary], 321);
  }

  fakes::FakeLibrary library;
  fakes::FakeFiles files;
  fakes::FakeSurface surface;
  rt::PictureBox Picture1{L"Picture1", nullptr, {0, 0, 1560, 810}, 2};
};

TEST_F(JpegWriter, DirectSaveThatSucceedsNeedsNoBitmap) {
  EXPECT_TRUE(Save());
  ASSERT_EQ(library.saves.size(), 1u);
  EXPECT_EQ(library.saves[0].path, kOutput);
  EXPECT_EQ(library.saves[0].picture, kPicture);
  EXPECT_EQ(library.attempts.size(), 1u);
  EXPECT_TRUE(surface.savedTo.empty());
  EXPECT_EQ(files.tempCount, 0);
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_EQ(files.files[kOldTemporary], 321);
}

TEST_F(JpegWriter, FailedDirectSaveGoesThroughATemporaryBitmap) {
  // Fails just the first save; the second, made from the bitmap, goes through. That gives two
  // attempts but one entry in saves.
  library.directSaveFailures = 1;
  EXPECT_TRUE(Save());
  ExpectTemporaryGone();
  const std::wstring& temporary = surface.savedTo[0];
  EXPECT_EQ(library.loads, (std::vector<std::wstring>{kPicture, temporary}));
  ASSERT_EQ(library.attempts.size(), 2u);
  ASSERT_EQ(library.saves.size(), 1u);
  EXPECT_EQ(library.saves[0].path, kOutput);
  EXPECT_EQ(library.saves[0].picture, temporary);
  EXPECT_EQ(files.files[kOutput], 1000);
}

TEST_F(JpegWriter, EachSaveReadsTheQualityAnew) {
  library.directSaveFailures = 1;
  std::wstring quality = L"85";
  // Runs between the two attempts and changes the caller's own string. The second attempt sees 40
  // only if NviewLibSave keeps a reference to the text and parses it again, instead of reusing the
  // number from the first.
  surface.onSaveBitmap = [&] { quality = L"40"; };
  EXPECT_TRUE(conversion::NviewLibSave(kOutput, quality, Picture1, {library, files}));
  ASSERT_EQ(library.attempts.size(), 2u);
  EXPECT_EQ(library.attempts[0].quality, 85);
  EXPECT_EQ(library.attempts[1].quality, 40);
}

TEST_F(JpegWriter, SecondSaveThatFailsWritesNothing) {
  // Unlike directSaveFailures, this refuses the output path on both attempts, so the fallback runs
  // in full and still fails.
  library.unwritable = {kOutput};
  EXPECT_FALSE(Save());
  EXPECT_EQ(library.attempts.size(), 2u);
  EXPECT_EQ(files.files.count(kOutput), 0u);
  ExpectTemporaryGone();
}

TEST_F(JpegWriter, WithoutTheLibraryNothingIsWritten) {
  library.present = false;
  EXPECT_FALSE(Save());
  EXPECT_EQ(files.files.count(kOutput), 0u);
  // Even with no library the bitmap is written once, and it has to be cleaned up just as after a
  // successful fallback.
  ExpectTemporaryGone();
}

TEST_F(JpegWriter, BitmapThatCannotBeSavedIsNotLoaded) {
  library.directSaveFailures = 1;
  // The temporary name is reserved before the bitmap is saved, so it has to be deleted on this
  // path too. Loading is skipped: loads holds the fixture's entry alone.
  surface.canSave = false;
  EXPECT_FALSE(Save());
  EXPECT_EQ(library.loads, std::vector<std::wstring>{kPicture});
  EXPECT_EQ(library.attempts.size(), 1u);
  ASSERT_EQ(files.deleted.size(), 1u);  // the reserved temporary name is removed
  EXPECT_EQ(files.files.count(files.deleted[0]), 0u);
  EXPECT_EQ(files.files[kOldTemporary], 321);
}

TEST_F(JpegWriter, NoFallbackWhereTheDestinationTakesNoFile) {
  const std::pair<const char*, bool> cases[] = {{"a folder of that name", true}, {"folder refuses files", false}};
  for (const auto& [name, folder] : cases) {
    SCOPED_TRACE(name);
    library.attempts.clear();
    files.folders.clear();
    files.unwritableAt.clear();
    if (folder) {
      files.folders = {kOutput};
    } else {
      files.unwritableAt = {kOutput};
    }
    // Set again for each case, because the save before used up the failure.
    library.directSaveFailures = 1;
    EXPECT_FALSE(Save());
    EXPECT_EQ(library.attempts.size(), 1u);
    EXPECT_TRUE(surface.savedTo.empty());
    // No temporary name may even be reserved: the destination is checked first, since a second
    // save to it could not succeed either.
    EXPECT_EQ(files.tempCount, 0);
    EXPECT_EQ(files.canWriteAsked.back(), kOutput);
  }
}

TEST_F(JpegWriter, BoxWithoutASurfaceHasNoFallback) {
  rt::PictureBox bare{L"Picture1", nullptr, {0, 0, 0, 0}, 2};
  library.directSaveFailures = 1;
  EXPECT_FALSE(conversion::NviewLibSave(kOutput, L"85", bare, {library, files}));
  EXPECT_EQ(files.tempCount, 0);
}

// Half values go to the even neighbour: 50.5 gives 50, but 51.5 gives 52. The result is then held
// within 1 to 100, so 0.4 rounds to 0 and is raised to 1, and 150 drops to 100. Text without a
// leading number, the empty string included, ends at 1 as well.
TEST_F(JpegWriter, QualityIsTheLeadingNumberClampedAndRoundedHalfToEven) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"85", 85},    {L"85x", 85},  {L"50.5", 50}, {L"51.5", 52}, {L"2.5", 2},
      {L"99.5", 100}, {L"100", 100}, {L"150", 100}, {L"1e2", 100}, {L"1", 1},
      {L"0.4", 1},    {L"0", 1},     {L"-5", 1},    {L"abc", 1},   {L"", 1},
  };
  for (const auto& [text, quality] : cases) {
    SCOPED_TRACE(text);
    library.saves.clear();
    EXPECT_TRUE(Save(text));
    ASSERT_EQ(library.saves.size(), 1u);
    EXPECT_EQ(library.saves[0].quality, quality);
  }
}

}  // namespace
