// A picture whose file fails while the library reads it (here: cut to 1000
// bytes from the Linux side at the library's first read, as a failing disk,
// a network drive that goes or another program would): that picture fails
// with a message naming it, nothing is written for it, and in a batch the
// rest is converted.
#include "program_test.h"
#include "shrink_on_read.h"

namespace e2e {
namespace {

bool EndedByCrash(DWORD exitCode) { return exitCode >= 0xC0000000u; }

// What the program says of a file it could not read.
std::wstring CouldNotRead(const std::wstring& path) { return L"\"" + path + L"\" could not be read"; }

// Large enough that the library reads it in more than one go.
const QuarterPattern kLarge{3000, 2000};

using ReadErrorTest = ProgramTest;

TEST_F(ReadErrorTest, SingleFileCutWhileReadFailsWithAMessageNamingIt) {
  StoreSetting("DefaultQuality", "1");  // converts at once, without a window
  std::wstring pictures = NewFolder(L"pictures");
  const std::wstring source = WritePicture(pictures, L"big.bmp", kLarge);
  wintest::ShrinkOnRead shrink(source, 1000);
  if (!shrink.Ready()) GTEST_SKIP() << "cannot cut a file under a reader here: " << shrink.Why();

  ASSERT_TRUE(Start(L"/" + source));
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end; messages: " << Joined(messagesSeen_);
  EXPECT_TRUE(shrink.Cut()) << "the file was never read";
  EXPECT_FALSE(EndedByCrash(child_.ExitCode())) << "crashed with exception 0x" << std::hex << child_.ExitCode();
  EXPECT_EQ(child_.ExitCode(), 1u) << "the exit code does not say that the file was not converted";
  ASSERT_EQ(messagesSeen_.size(), 1u) << Joined(messagesSeen_);
  EXPECT_NE(messagesSeen_[0].find(CouldNotRead(source)), std::wstring::npos) << Joined(messagesSeen_);
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"big.bmp"}) << "a JPEG was written for it";
}

TEST_F(ReadErrorTest, BatchGoesOnPastAFileCutWhileReadAndListsIt) {
  StoreSetting("DefaultBatchType", "1");  // the batch runs at once
  StoreSetting("PromptBatchOverwrite", "1");
  std::wstring pictures = NewFolder(L"pictures");
  const QuarterPattern small{48, 32};
  WritePicture(pictures, L"a.bmp", small);
  const std::wstring cut = WritePicture(pictures, L"b.bmp", kLarge);
  WritePicture(pictures, L"c.bmp", small);
  wintest::ShrinkOnRead shrink(cut, 1000);
  if (!shrink.Ready()) GTEST_SKIP() << "cannot cut a file under a reader here: " << shrink.Why();

  ASSERT_TRUE(Start(L"?" + pictures));
  ASSERT_TRUE(WaitForExitRecordingMessages(120000)) << "the batch did not end; messages: " << Joined(messagesSeen_);
  EXPECT_TRUE(shrink.Cut()) << "the file was never read";
  EXPECT_FALSE(EndedByCrash(child_.ExitCode())) << "crashed with exception 0x" << std::hex << child_.ExitCode();
  EXPECT_EQ(child_.ExitCode(), 1u) << "the exit code does not say that a file was not converted";
  ExpectJpegOf(JoinPath(pictures, L"a.jpg"), small);
  ExpectJpegOf(JoinPath(pictures, L"c.jpg"), small);
  EXPECT_EQ(ListFolder(pictures), (std::vector<std::wstring>{L"a.bmp", L"a.jpg", L"b.bmp", L"c.bmp", L"c.jpg"}));
  ASSERT_EQ(messagesSeen_.size(), 1u) << "expected the end message alone: " << Joined(messagesSeen_);
  EXPECT_NE(messagesSeen_[0].find(CouldNotRead(cut)), std::wstring::npos) << Joined(messagesSeen_);
}

}  // namespace
}  // namespace e2e
