// The file probes, deletion and temporary names, on Wine's file system.
#include <gtest/gtest.h>
#include <windows.h>

#include "ScratchFolder.h"
#include "runtime/win32/FileServiceWin.h"
#include "runtime/win32/SystemText.h"

namespace {

using dodo_test::Exists;
using dodo_test::ReadAll;
using dodo_test::ScratchFolder;

// Checks the file service's answers against files that the tests put in a scratch folder, and
// against what stands on disk afterwards. Google Test builds a new fixture for each test, so the
// service object and the folder object are not carried from one test to the next. A failed length
// probe gives no value and puts its explanation in the reason argument. The tests look at the disk
// again with Exists and ReadAll, because a file created or emptied by mistake would not show in
// the returned value.
class FileServiceTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  rt::win32::FileServiceWin files_;
};

TEST_F(FileServiceTest, ProbeCreatesAMissingFileEmpty) {
  const std::wstring path = folder_ / L"cat.jpg";
  std::wstring reason;
  const auto length = files_.OpenBinaryLength(path, reason);
  // The assertion must stop the test here, since the next line dereferences the optional. The
  // reason is narrowed only for the failure message.
  ASSERT_TRUE(length.has_value()) << std::string(reason.begin(), reason.end());
  EXPECT_EQ(*length, 0);
  EXPECT_TRUE(Exists(path));
  EXPECT_EQ(files_.Length(path), 0);
}

TEST_F(FileServiceTest, ProbeGivesTheLengthAndLeavesTheContent) {
  const std::wstring path = folder_.Write(L"cat.jpg", "JPEG data");
  std::wstring reason;
  // "JPEG data" has nine characters. An open that truncated the file would give 0 here and an
  // empty read below.
  EXPECT_EQ(files_.OpenBinaryLength(path, reason), 9);
  EXPECT_EQ(ReadAll(path), "JPEG data");
}

TEST_F(FileServiceTest, ProbeOfAFileHeldWithoutSharingFailsWithTheSystemsReason) {
  const std::wstring path = folder_.Write(L"held.jpg", "held");
  // Share mode 0 refuses every other open while this handle lives, which is what makes the probe
  // fail.
  const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::wstring reason;
  const auto length = files_.OpenBinaryLength(path, reason);
  // Closed before the checks, because ReadAll could not open the file while it is still held.
  CloseHandle(held);
  EXPECT_FALSE(length.has_value());
  EXPECT_EQ(reason, rt::win32::SystemErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadAll(path), "held");
}

TEST_F(FileServiceTest, ProbeInAMissingFolderFailsAndCreatesNothing) {
  const std::wstring path = folder_ / L"no such folder\\cat.jpg";
  std::wstring reason;
  EXPECT_FALSE(files_.OpenBinaryLength(path, reason).has_value());
  EXPECT_EQ(reason, rt::win32::SystemErrorText(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(Exists(folder_ / L"no such folder"));
}

TEST_F(FileServiceTest, ProbeOfANameWithAZeroInsideFailsWithoutTouchingTheShorterName) {
  const std::wstring shorter = folder_ / L"cat";
  std::wstring reason;
  // The zero is added as a counted string, since a literal would end at it. Code that passed only
  // the C string on would see the name "cat" and create that file.
  EXPECT_FALSE(files_.OpenBinaryLength(shorter + std::wstring(1, L'\0') + L".jpg", reason).has_value());
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(Exists(shorter));
}

TEST_F(FileServiceTest, LengthNeverCreatesAndKnowsNoFolders) {
  EXPECT_FALSE(files_.Length(folder_ / L"missing.jpg").has_value());
  EXPECT_FALSE(Exists(folder_ / L"missing.jpg"));
  EXPECT_FALSE(files_.Length(folder_.Path()).has_value());
  EXPECT_EQ(files_.Length(folder_.Write(L"five.bin", "12345")), 5);
}

TEST_F(FileServiceTest, DeleteRemovesAFileAndReportsAMissingOne) {
  const std::wstring path = folder_.Write(L"a.jpg", "x");
  EXPECT_TRUE(files_.Delete(path));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(files_.Delete(path));
}

TEST_F(FileServiceTest, TemporaryNamesAreNewReservedAndCarryTheExtension) {
  const std::wstring first = files_.UniqueTempPath(L".bmp");
  const std::wstring second = files_.UniqueTempPath(L".bmp");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Both files still exist at this point, so the second name has to differ from the first.
  EXPECT_NE(first, second);
  for (const std::wstring& path : {first, second}) {
    EXPECT_EQ(path.substr(path.size() - 4), L".bmp");
    EXPECT_EQ(files_.Length(path), 0) << "the name is reserved by an empty file";
    files_.Delete(path);
  }
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(first.rfind(temp, 0), 0u) << "in the temporary folder";
  // An extension given without its dot gets one.
  const std::wstring bare = files_.UniqueTempPath(L"bmp");
  EXPECT_EQ(bare.substr(bare.size() - 4), L".bmp");
  files_.Delete(bare);
}

TEST_F(FileServiceTest, SameFileKnowsOneFileByAnyOfItsNames) {
  const std::wstring path = folder_.Write(L"NViewLib.dll", "library");
  // The content is the same as the first file's, so only a comparison of identity can tell the two
  // apart.
  const std::wstring other = folder_.Write(L"other.dll", "library");
  std::wstring upper = path;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  EXPECT_TRUE(files_.SameFile(path, path));
  EXPECT_TRUE(files_.SameFile(path, folder_ / L".\\NViewLib.dll"));
  EXPECT_TRUE(files_.SameFile(path, upper));
  EXPECT_FALSE(files_.SameFile(path, other));
  EXPECT_FALSE(files_.SameFile(path, folder_ / L"missing.dll"));
  // A missing file is not even the same as itself: equal names are not enough.
  EXPECT_FALSE(files_.SameFile(folder_ / L"missing.dll", folder_ / L"missing.dll"));
}

TEST_F(FileServiceTest, FolderExistsOnlyForFolders) {
  EXPECT_TRUE(files_.FolderExists(folder_.Path()));
  EXPECT_TRUE(files_.FolderExists(folder_.Path() + L"\\"));
  EXPECT_FALSE(files_.FolderExists(folder_.Write(L"file.txt", "x")));
  EXPECT_FALSE(files_.FolderExists(folder_ / L"missing"));
  EXPECT_FALSE(files_.FolderExists(L""));
}

}  // namespace
