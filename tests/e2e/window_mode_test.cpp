// The window as each command line arranges it.
#include "program_test.h"

namespace e2e {
namespace {

class WindowModeTest : public ProgramTest {
 protected:
  // True when the window has a control with this caption and shows it.
  static bool ShowsControl(HWND window, const std::wstring& caption) {
    // A missing control and a hidden one both give false. Tests that need a control to exist
    // therefore look it up themselves and assert on it first.
    HWND control = Control(window, caption);
    return control && IsShown(control);
  }
};

// Setup mode has no picture to work on, so "Save as JPG" is visible but disabled and "Convert" is
// not shown.
TEST_F(WindowModeTest, EmptyCommandLineShowsTheWholeSetupWindow) {
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);

  for (const wchar_t* frame : {L"Jpeg Quality", L"Batch Conversion", L"Setup"}) {
    HWND found = Control(window, frame);
    ASSERT_TRUE(found) << Narrow(frame);
    EXPECT_TRUE(IsShown(found)) << Narrow(frame);
  }
  HWND save = Control(window, L"Save as JPG");
  ASSERT_TRUE(save);
  EXPECT_TRUE(IsShown(save));
  EXPECT_FALSE(IsEnabledWindow(save));
  EXPECT_FALSE(ShowsControl(window, L"Convert")) << "\"Convert\" is shown in setup mode";

  SIZE client = ClientSize(window);
  // Sizes are given in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so 5850 by 3510
  // becomes 390 by 234 pixels; the helpers convert for the screen in use.
  EXPECT_EQ(client.cx, TwipsToPixelsX(5850));
  EXPECT_EQ(client.cy, TwipsToPixelsY(3510));
  EXPECT_TRUE(CloseAndWait(window));
}

TEST_F(WindowModeTest, SlashAndPathShowsOnlyTheQualityFrame) {
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring cat = WritePicture(pictures, L"cat.bmp", {48, 32});
  // The slash stands directly before the path, with no space between them.
  HWND window = StartWithWindow(L"/" + cat);
  ASSERT_TRUE(window);

  HWND quality = Control(window, L"Jpeg Quality");
  ASSERT_TRUE(quality);
  EXPECT_TRUE(IsShown(quality));
  for (const wchar_t* hidden : {L"Batch Conversion", L"Setup"}) {
    EXPECT_FALSE(ShowsControl(window, hidden)) << Narrow(hidden) << " is shown in single-file mode";
  }
  HWND save = Control(window, L"Save as JPG");
  ASSERT_TRUE(save);
  EXPECT_TRUE(IsShown(save));
  // Unlike in setup mode, the button is enabled here, because the command line names a picture.
  EXPECT_TRUE(IsEnabledWindow(save));
  EXPECT_FALSE(ShowsControl(window, L"Convert")) << "\"Convert\" is shown in single-file mode";

  // This mode is measured by the outer size, borders and caption included, while the other two use
  // the client area. At 96 dpi 2805 by 2385 twips are 187 by 159 pixels.
  SIZE outer = OuterSize(window);
  EXPECT_EQ(outer.cx, TwipsToPixelsX(2805));
  EXPECT_EQ(outer.cy, TwipsToPixelsY(2385));
  EXPECT_TRUE(CloseAndWait(window));
  // The whole listing is compared, so any extra file, such as a JPEG beside cat.bmp, fails the
  // test.
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"}) << "closing the window converts nothing";
}

TEST_F(WindowModeTest, QuestionMarkAndFolderShowsTheBatchControls) {
  std::wstring pictures = NewFolder(L"pictures");
  WritePicture(pictures, L"cat.bmp", {48, 32});
  // A question mark before a folder selects batch mode, as the slash before a file selects
  // single-file mode.
  HWND window = StartWithWindow(L"?" + pictures);
  ASSERT_TRUE(window);

  EXPECT_FALSE(ShowsControl(window, L"Setup")) << "the setup frame is shown in batch mode";
  HWND batchOptions = Control(window, L"Batch Conversion");
  ASSERT_TRUE(batchOptions);
  EXPECT_TRUE(IsShown(batchOptions));
  EXPECT_FALSE(ShowsControl(window, L"Save as JPG")) << "\"Save as JPG\" is shown in batch mode";

  HWND quality = Control(window, L"Jpeg Quality");
  ASSERT_TRUE(quality);
  EXPECT_TRUE(IsShown(quality));
  // Taken in screen coordinates, as is the button's rectangle below, so the two can be compared
  // directly.
  RECT frame = ScreenRect(quality);
  EXPECT_EQ(frame.bottom - frame.top, TwipsToPixelsY(3360)) << "the quality frame is not stretched";

  HWND convert = Control(window, L"Convert");
  ASSERT_TRUE(convert);
  EXPECT_TRUE(IsShown(convert));
  EXPECT_TRUE(IsEnabledWindow(convert));
  RECT button = ScreenRect(convert);
  // Being shown and enabled is not enough: a button placed outside the frame would pass both
  // checks and still be out of the user's reach. Touching edges count as inside.
  EXPECT_TRUE(button.top >= frame.top && button.bottom <= frame.bottom && button.left >= frame.left &&
              button.right <= frame.right)
      << "\"Convert\" lies outside the quality frame, out of sight";

  SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, TwipsToPixelsX(5850));
  EXPECT_EQ(client.cy, TwipsToPixelsY(3510));
  EXPECT_TRUE(CloseAndWait(window));
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"}) << "closing the window converts nothing";
}

// Two pictures opened at once start two programs: the second window opens
// one caption height down and right of the first, so both show.
TEST_F(WindowModeTest, SecondWindowOpensBelowAndRightOfTheFirst) {
  std::wstring pictures = NewFolder(L"pictures");
  const std::wstring cat = WritePicture(pictures, L"cat.bmp", {48, 32});
  const std::wstring dog = WritePicture(pictures, L"dog.bmp", {32, 24});
  const std::wstring program = CopyProgram(true);
  const HWND first = StartWithWindow(L"/" + cat);
  ASSERT_TRUE(first);
  // The second program is started by hand, since its process id is needed to tell its window from
  // the first one.
  ChildProcess other;
  ASSERT_TRUE(other.Start(program, L"/" + dog, ProgramFolder()));
  HWND second = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        second = FindMainWindow(other.Id());
        // Also stops when the program has ended, so an early exit fails at once instead of using
        // up the whole timeout. The assertion on the window then tells the two outcomes apart.
        return second != nullptr || !other.Running();
      },
      kStartTimeoutMs));
  ASSERT_TRUE(second) << "the second program showed no window";

  const RECT one = ScreenRect(first);
  const RECT two = ScreenRect(second);
  // Read from the system rather than fixed, because the caption height depends on the display
  // settings. With a height of 23, a first window at (100, 100) puts the second at (123, 123).
  const int step = GetSystemMetrics(SM_CYCAPTION);
  EXPECT_EQ(two.left - one.left, step);
  EXPECT_EQ(two.top - one.top, step);
  // Posting returns at once, so the exit of the process is awaited separately.
  PostMessageW(second, WM_CLOSE, 0, 0);
  EXPECT_TRUE(other.WaitForExit(kExitTimeoutMs));
  EXPECT_TRUE(CloseAndWait(first));
}

}  // namespace
}  // namespace e2e
