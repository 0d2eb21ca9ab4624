// The window's keyboard, driven by key presses as the keyboard delivers
// them (key down and key up posted to the window with the focus), never by
// button messages: Tab and Shift+Tab along the focus order, Enter on a
// focused command button.
#include "program_test.h"

namespace e2e {
namespace {

constexpr const char* kFolderVerbKey = "Directory\\shell\\Batch Convert to jpeg\\command";

class KeyboardTest : public ProgramTest {
 protected:
  // The window that has the keyboard focus in the program's window thread.
  static HWND FocusOf(HWND mainWindow) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(mainWindow, nullptr), &info)) return nullptr;
    return info.hwndFocus;
  }
  static bool WaitForFocus(HWND mainWindow, HWND expected) {
    return WaitUntil([&] { return FocusOf(mainWindow) == expected; }, kStartTimeoutMs);
  }
  // Presses and lets go of the key in the focused window.
  static bool PressKey(HWND mainWindow, WORD key) {
    const HWND focus = FocusOf(mainWindow);
    if (focus == nullptr) return false;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    return PostMessageW(focus, WM_KEYDOWN, key, scan | 1) &&
           PostMessageW(focus, WM_KEYUP, key, scan | 1 | static_cast<LPARAM>(0xC0000000u));
  }
  // Tabs along the focus order until the control captioned `caption` has
  // the focus; false when it never gets it.
  static bool TabTo(HWND mainWindow, const std::wstring& caption) {
    const HWND target = Control(mainWindow, caption);
    if (target == nullptr) return false;
    for (int presses = 0; presses < 20 && FocusOf(mainWindow) != target; ++presses) {
      const HWND before = FocusOf(mainWindow);
      if (!PressKey(mainWindow, VK_TAB)) return false;
      if (!WaitUntil([&] { return FocusOf(mainWindow) != before; }, kStartTimeoutMs)) return false;
    }
    return FocusOf(mainWindow) == target;
  }
};

TEST_F(KeyboardTest, EnterOnSaveAsJpgConvertsTheFileAndEnterInTheQualityBoxDoesNot) {
  const QuarterPattern cat{48, 32};
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring source = WritePicture(pictures, L"cat.bmp", cat);
  HWND window = StartWithWindow(L"/" + source);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForFocus(window, QualityBox(window))) << "the window did not open with the focus in the quality box";

  // Enter in the quality box is handled before the Tab that follows it.
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  ASSERT_TRUE(PressKey(window, VK_TAB));
  ASSERT_TRUE(WaitForFocus(window, Control(window, L"Use this as Default")));
  EXPECT_TRUE(child_.Running());
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"}) << "Enter in the quality box converted";

  ASSERT_TRUE(TabTo(window, L"Save as JPG"));
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program did not end after Enter on \"Save as JPG\"";
  EXPECT_TRUE(messagesSeen_.empty()) << "unexpected message: " << Narrow(messagesSeen_.front());
  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
}

TEST_F(KeyboardTest, EnterOnSaveAndInstallAndOnUninstallRunsThem) {
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForFocus(window, QualityBox(window)));

  ASSERT_TRUE(TabTo(window, L"Save and Install"));
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  EXPECT_TRUE(WaitUntil([] { return KeyExists(HKEY_CLASSES_ROOT, kFolderVerbKey); }, kExitTimeoutMs))
      << "Enter on \"Save and Install\" registered no verb";

  ASSERT_TRUE(TabTo(window, L"Uninstall"));
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  EXPECT_TRUE(WaitUntil([] { return !KeyExists(HKEY_CLASSES_ROOT, kFolderVerbKey); }, kExitTimeoutMs))
      << "Enter on \"Uninstall\" left the verbs";
  EXPECT_TRUE(child_.Running());
  ASSERT_TRUE(CloseAndWait(window));
}

TEST_F(KeyboardTest, EnterOnConvertRunsTheBatch) {
  const QuarterPattern cat{40, 24};
  std::wstring pictures = NewFolder(L"pictures");
  WritePicture(pictures, L"cat.bmp", cat);
  WritePicture(pictures, L"dog.gif", cat);
  HWND window = StartWithWindow(L"?" + pictures);
  ASSERT_TRUE(window);
  ASSERT_TRUE(WaitForFocus(window, QualityBox(window)));

  ASSERT_TRUE(TabTo(window, L"Convert"));
  ASSERT_TRUE(PressKey(window, VK_RETURN));
  EXPECT_TRUE(WaitUntil([&] { return ListFolder(pictures).size() == 4 || !child_.Running(); }, kExitTimeoutMs));
  ASSERT_TRUE(CloseAndWait(window));
  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
  ExpectJpegOf(JoinPath(pictures, L"dog.jpg"), cat);
}

// Clearing the quality box to type a new value: the clamp's "1" is left
// selected, so the digits typed next replace it (7 and 0 make 70, not 170
// clamped to 100).
TEST_F(KeyboardTest, ClearedQualityBoxTakesTheDigitsTypedNext) {
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  const HWND quality = QualityBox(window);
  ASSERT_TRUE(WaitForFocus(window, quality));

  SendMessageW(quality, EM_SETSEL, 0, -1);  // Ctrl+A
  for (const wchar_t key : {L'\b', L'7', L'0'}) ASSERT_TRUE(PostMessageW(quality, WM_CHAR, key, 1));
  std::wstring shown;
  EXPECT_TRUE(WaitUntil(
      [&] {
        shown = TextOf(quality);
        return shown == L"70";
      },
      kStartTimeoutMs))
      << "the box shows \"" << Narrow(shown) << "\"";
  ASSERT_TRUE(CloseAndWait(window));
  ExpectSettingsWritten({"0", "70", kAllFormats, "0", "0"});
}

}  // namespace
}  // namespace e2e
