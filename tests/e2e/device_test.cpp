// A source that is a device or a pipe, not a file: refused at once with its
// own message, never read (a serial port's read never ends), and a batch
// goes on past it.
#include "program_test.h"
#include "unix_side.h"

namespace e2e {
namespace {

std::wstring NotAFile(const std::wstring& path) { return L"\"" + path + L"\" is a device or a pipe"; }

using DeviceTest = ProgramTest;

TEST_F(DeviceTest, SingleDeviceNameIsRefusedAtOnce) {
  StoreSetting("DefaultQuality", "1");  // converts at once, without a window
  for (const std::wstring& device : {std::wstring(L"COM1"), std::wstring(L"con")}) {
    SCOPED_TRACE(Narrow(device));
    messagesSeen_.clear();
    ASSERT_TRUE(Start(L"/" + device));
    ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end; messages: " << Joined(messagesSeen_);
    EXPECT_EQ(child_.ExitCode(), 1u);
    ASSERT_EQ(messagesSeen_.size(), 1u) << Joined(messagesSeen_);
    EXPECT_NE(messagesSeen_[0].find(NotAFile(device)), std::wstring::npos) << Joined(messagesSeen_);
  }
}

TEST_F(DeviceTest, BatchGoesOnPastADeviceNameAndAFifo) {
  StoreSetting("DefaultBatchType", "1");  // the batch runs at once
  StoreSetting("PromptBatchOverwrite", "1");
  std::wstring pictures = NewFolder(L"pictures");
  const QuarterPattern small{48, 32};
  WritePicture(pictures, L"a.bmp", small);
  WritePicture(pictures, L"d.bmp", small);
  // A file named as the first serial port, made from the Linux side (under
  // Windows the name opens the port), and a FIFO nobody writes.
  const std::wstring port = JoinPath(pictures, L"com1.bmp"), fifo = JoinPath(pictures, L"pipe.bmp");
  // (Its Unix name is built here: Wine would give the device's for it.)
  const std::string folder = wintest::UnixName(pictures);
  ASSERT_FALSE(folder.empty());
  const std::string portName = folder + "/com1.bmp";
  const std::wstring made = WritePicture(pictures, L"b.bmp", small);
  ASSERT_TRUE(wintest::RunUnix(L"Z:\\bin\\mv", {"-n", wintest::UnixName(made), portName}));
  ASSERT_TRUE(wintest::Appears(JoinPath(pictures, L"*.bmp")));
  for (int i = 0; i < 100 && ListFolder(pictures).size() != 3; ++i) Sleep(50);
  if (!wintest::MakeFifo(fifo)) GTEST_SKIP() << "no FIFO can be made here";

  ASSERT_TRUE(Start(L"?" + pictures));
  ASSERT_TRUE(WaitForExitRecordingMessages(120000)) << "the batch did not end; messages: " << Joined(messagesSeen_);
  EXPECT_EQ(child_.ExitCode(), 1u) << "the exit code does not say that a file was not converted";
  ExpectJpegOf(JoinPath(pictures, L"a.jpg"), small);
  ExpectJpegOf(JoinPath(pictures, L"d.jpg"), small);
  EXPECT_EQ(ListFolder(pictures),
            (std::vector<std::wstring>{L"a.bmp", L"a.jpg", L"com1.bmp", L"d.bmp", L"d.jpg", L"pipe.bmp"}));
  ASSERT_EQ(messagesSeen_.size(), 1u) << "expected the end message alone: " << Joined(messagesSeen_);
  EXPECT_NE(messagesSeen_[0].find(NotAFile(port)), std::wstring::npos) << Joined(messagesSeen_);
  EXPECT_NE(messagesSeen_[0].find(NotAFile(fifo)), std::wstring::npos) << Joined(messagesSeen_);
  wintest::RunUnix(L"Z:\\bin\\rm", {portName, folder + "/pipe.bmp"});
}

}  // namespace
}  // namespace e2e
