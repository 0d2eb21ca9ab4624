// The window during a batch: it answers the system between files, and what
// the user clicks meanwhile is dropped, not run after the batch.
#include <string>
#include <vector>

#include "driver/user_input.h"
#include "program_test.h"

namespace e2e {
namespace {

using ResponsivenessTest = ProgramTest;

// Small bitmaps named so that every sort lists them in one order.
std::vector<std::wstring> WriteSmallBitmaps(const std::wstring& folder, int count) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(QuarterPattern{8, 8});
  std::vector<std::wstring> names;
  for (int i = 0; i < count; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"p%05d.bmp", i);
    names.emplace_back(name);
    EXPECT_TRUE(WriteBytes(JoinPath(folder, name), bytes)) << i;
  }
  return names;
}

FILETIME WrittenAt(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// A double-click on "Convert" is one batch: the second click arrives while
// the batch runs and is dropped. A second batch would ask before replacing
// what the first wrote; a later click on "(*.bmp)" comes after anything the
// first batch left waiting, so once it takes effect no second batch came.
TEST_F(ResponsivenessTest, DoubleClickOnConvertRunsOneBatch) {
  std::wstring pictures = NewFolder(L"pictures");
  const std::vector<std::wstring> names = WriteSmallBitmaps(pictures, 40);
  const auto [window, convert] = StartWithControl(L"?" + pictures, L"Convert");
  ASSERT_TRUE(convert);
  const HWND bitmaps = Control(window, L"(*.bmp)");
  ASSERT_TRUE(bitmaps);
  SetForegroundWindow(window);
  ASSERT_TRUE(ClickAt(CentreOf(convert), 2));

  const bool settled = WaitUntil(
      [&] {
        if (!OpenMessageBoxes(child_.Id()).empty() || !child_.Running()) return true;
        if (CheckStateOf(bitmaps) == BST_CHECKED) return true;
        if (FileExists(JoinPath(pictures, L"p00039.jpg"))) ClickAt(CentreOf(bitmaps), 1);
        Sleep(100);
        return false;
      },
      120000);
  ASSERT_TRUE(settled);
  for (const MessageBoxWindow& box : OpenMessageBoxes(child_.Id())) {
    ADD_FAILURE() << "a second batch came: " << Narrow(box.title) << ": " << Narrow(box.text);
    PressButton(box, IDCANCEL);
  }
  ASSERT_TRUE(child_.Running());
  EXPECT_EQ(CheckStateOf(bitmaps), BST_CHECKED);
  ASSERT_TRUE(CloseAndWait(window));
  EXPECT_TRUE(messagesSeen_.empty()) << Joined(messagesSeen_);
  EXPECT_EQ(ListFolder(pictures).size(), 2 * names.size());
}

// During a batch of a thousand small files (some seconds) the window answers
// the system's "are you alive" probe each time, as Windows sends it before
// it takes a window for hung; the files and their order stay the same.
TEST_F(ResponsivenessTest, WindowAnswersEveryProbeDuringALongBatch) {
  StoreSetting("DefaultBatchType", "1");
  std::wstring pictures = NewFolder(L"pictures");
  const std::vector<std::wstring> names = WriteSmallBitmaps(pictures, 1000);
  ASSERT_TRUE(Start(L"?" + pictures));
  const HWND window = WaitForMainWindow();
  ASSERT_TRUE(window);

  int answered = 0;
  const ULONGLONG deadline = GetTickCount64() + 300000;
  while (child_.Running() && GetTickCount64() < deadline) {
    DWORD_PTR result = 0;
    const ULONGLONG sent = GetTickCount64();
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result) != 0) {
      ++answered;
    } else if (IsWindow(window) && child_.Running()) {
      ADD_FAILURE() << "no answer within 2 s after " << answered << " answers";
      break;
    }
    const ULONGLONG spent = GetTickCount64() - sent;
    if (spent < 200) Sleep(static_cast<DWORD>(200 - spent));
  }
  ASSERT_TRUE(WaitForExitRecordingMessages(60000));
  EXPECT_EQ(child_.ExitCode(), 0u);
  EXPECT_TRUE(messagesSeen_.empty()) << Joined(messagesSeen_);
  EXPECT_GE(answered, 5) << "the batch was too short to show anything";

  // Every file converted, one after another in the list's order.
  FILETIME previous{};
  for (const std::wstring& name : names) {
    const std::wstring output = JoinPath(pictures, name.substr(0, name.size() - 4) + L".jpg");
    ASSERT_TRUE(FileExists(output)) << Narrow(output);
    const FILETIME written = WrittenAt(output);
    EXPECT_GE(CompareFileTime(&written, &previous), 0)
        << Narrow(output) << " was written before the one listed before it";
    previous = written;
  }
  EXPECT_EQ(ListFolder(pictures).size(), 2 * names.size());
}

}  // namespace
}  // namespace e2e
