// What the user meets when a conversion cannot be done: a clear message, no
// crash, and nothing lost.
#include <algorithm>

#include "driver/async_click.h"
#include "program_test.h"

namespace e2e {
namespace {

bool AnyMentions(const std::vector<std::wstring>& messages, const std::wstring& name) {
  return std::any_of(messages.begin(), messages.end(),
                     [&](const std::wstring& message) { return message.find(name) != std::wstring::npos; });
}

// Exception codes (access violation 0xC0000005 and its kind) are how a crash
// ends a process.
bool EndedByCrash(DWORD exitCode) { return exitCode >= 0xC0000000u; }

using MissingLibraryTest = ProgramTest;

TEST_F(MissingLibraryTest, ConversionWithoutTheLibrarySaysSoAndWritesNothing) {
  // Neither beside the program nor in the system folder (the fixture cleared it).
  CopyProgram(false);
  ASSERT_FALSE(FileExists(SystemLibrary()));
  StoreSetting("DefaultQuality", "1");
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring source = WritePicture(pictures, L"cat.bmp", {48, 32});
  std::optional<std::vector<std::uint8_t>> before = ReadBytes(source);
  ASSERT_TRUE(Start(L"/" + source));

  // The program may show its window once the message is dismissed; closing
  // it is what a user would do next.
  bool ended = WaitUntil(
      [&] {
        for (const MessageBoxWindow& box : OpenMessageBoxes(child_.Id())) {
          messagesSeen_.push_back(box.title + L"\n" + box.text);
          Dismiss(box);
        }
        if (HWND window = FindMainWindow(child_.Id()); window && !messagesSeen_.empty()) {
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return !child_.Running();
      },
      kExitTimeoutMs);
  ASSERT_TRUE(ended) << "the program did not end; messages: " << Joined(messagesSeen_);
  EXPECT_FALSE(EndedByCrash(child_.ExitCode())) << "crashed with exception 0x" << std::hex << child_.ExitCode();
  EXPECT_EQ(child_.ExitCode(), 1u) << "the exit code does not say that the file was not converted";
  EXPECT_TRUE(AnyMentions(messagesSeen_, L"NViewLib.dll"))
      << "no message names the missing library; messages: " << Joined(messagesSeen_);
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"});
  EXPECT_EQ(ReadBytes(source), before);
}

using ReadOnlyFolderTest = ProgramTest;

// The folder is made read-only on the Linux side before the test runs (a
// read-only bind mount, which needs root): the program cannot create the JPEG.
TEST_F(ReadOnlyFolderTest, SaveIntoAReadOnlyFolderNamesTheFileAndLosesNothing) {
  std::wstring pictures = FromUnixPath(DODO_E2E_READONLY);
  if (FolderIsWritable(pictures)) {
    GTEST_SKIP() << Narrow(pictures) << " is writable: the read-only bind mount was refused (it needs root)";
  }
  std::wstring source = JoinPath(pictures, L"cat.bmp");
  std::optional<std::vector<std::uint8_t>> original = ReadBytes(TestData("pillow/bmp/hopper.bmp"));
  ASSERT_EQ(ReadBytes(source), original) << "the read-only folder was not prepared";

  HWND save = StartWithControl(L"/" + source, L"Save as JPG").control;
  ASSERT_TRUE(save);
  {
    AsyncClick click(save);
    MessageBoxWindow message = WaitForMessageBox();
    ASSERT_TRUE(message.window) << "no message when the JPEG cannot be written";
    messagesSeen_.push_back(message.title + L"\n" + message.text);
    EXPECT_TRUE(AnyMentions(messagesSeen_, L"cat.jpg"))
        << "the message does not name cat.jpg: " << Joined(messagesSeen_);
    Dismiss(message);
    WaitUntil([&] { return click.Done(); }, kExitTimeoutMs);
  }
  if (HWND still = FindMainWindow(child_.Id())) PostMessageW(still, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end";
  EXPECT_FALSE(EndedByCrash(child_.ExitCode())) << "crashed with exception 0x" << std::hex << child_.ExitCode();
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"});
  EXPECT_EQ(ReadBytes(source), original) << "the source was changed";
}

// What the library tells of a failed load reaches the user in words of its
// own, naming the file, and the exit code says that it was not converted.
using LoadStatusTest = ProgramTest;

struct StatusCase {
  const char* name = nullptr;
  std::optional<std::vector<std::uint8_t>> bytes;  // cat.bmp's content; nothing: no such file
  const wchar_t* says = nullptr;
};

TEST_F(LoadStatusTest, EachFailedLoadIsSaidInItsOwnWords) {
  const StatusCase cases[] = {
      {"empty file", std::vector<std::uint8_t>{}, L"is empty"},
      {"no such file", std::nullopt, L"does not exist"},
      {"not a picture", std::vector<std::uint8_t>{'n', 'o', 't', 'e', 's', ' ', 'f', 'o', 'r', ' ', 'm', 'e'},
       L"is damaged or not a picture of a known kind"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    messagesSeen_.clear();
    StoreSetting("DefaultQuality", "1");
    std::wstring pictures = NewFolder(Widen(c.name));
    std::wstring source = JoinPath(pictures, L"cat.bmp");
    if (c.bytes) {
      ASSERT_TRUE(WriteBytes(source, *c.bytes));
    }

    ASSERT_TRUE(Start(L"/" + source));
    ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end by itself";
    ASSERT_EQ(messagesSeen_.size(), 1u) << "expected one message";
    EXPECT_NE(messagesSeen_[0].find(L"\"" + source + L"\" " + c.says), std::wstring::npos) << Narrow(messagesSeen_[0]);
    EXPECT_EQ(child_.ExitCode(), 1u) << "the exit code does not say that the file was not converted";
    EXPECT_EQ(ListFolder(pictures), c.bytes ? std::vector<std::wstring>{L"cat.bmp"} : std::vector<std::wstring>{});
  }
}

// A picture whose file ends before the picture does is converted with the
// missing part filled, and the user is told so after the save.
TEST_F(LoadStatusTest, IncompletePictureIsConvertedAndSaidSo) {
  StoreSetting("DefaultQuality", "1");
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring source = WritePicture(pictures, L"cat.bmp", {64, 48});
  std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(source);
  ASSERT_TRUE(bytes);
  constexpr std::size_t kHeaders = 54;
  bytes->resize(kHeaders + (bytes->size() - kHeaders) * 3 / 4);  // the last quarter of the rows is missing
  ASSERT_TRUE(WriteBytes(source, *bytes));

  ASSERT_TRUE(Start(L"/" + source));
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end by itself";
  ASSERT_EQ(messagesSeen_.size(), 1u) << "expected one message";
  EXPECT_NE(messagesSeen_[0].find(L"\"" + source + L"\" was incomplete"), std::wstring::npos)
      << Narrow(messagesSeen_[0]);
  EXPECT_EQ(child_.ExitCode(), 0u) << "the picture was converted";
  EXPECT_EQ(ListFolder(pictures), (std::vector<std::wstring>{L"cat.bmp", L"cat.jpg"}));
}

}  // namespace
}  // namespace e2e
