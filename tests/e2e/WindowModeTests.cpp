// The window as each command line arranges it.
#include "ProgramTest.h"

namespace e2e {
namespace {

using WindowModeTest = ProgramTest;

// With nothing on the command line the program is in setup mode: all three frames are visible,
// "Save as JPG" is shown but disabled since no picture was named, and "Convert" stays out of
// sight.
TEST_F(WindowModeTest, EmptyCommandLineShowsTheWholeSetupWindow) {
  ASSERT_TRUE(Start(L""));
  HWND window = WaitForMainWindow();
  ASSERT_TRUE(window) << "no window captioned DODOzuzado";

  for (const wchar_t* frame : {L"Jpeg Quality", L"Batch Conversion", L"Setup"}) {
    HWND found = Control(window, frame);
    ASSERT_TRUE(found) << Narrow(frame);
    EXPECT_TRUE(IsShown(found)) << Narrow(frame);
  }
  HWND save = Control(window, L"Save as JPG");
  ASSERT_TRUE(save);
  EXPECT_TRUE(IsShown(save));
  EXPECT_FALSE(IsEnabledWindow(save));
  HWND convert = Control(window, L"Convert");
  // A control that does not exist passes just like a hidden one; the check fails only when
  // "Convert" can be seen.
  EXPECT_FALSE(convert && IsShown(convert)) << "\"Convert\" is shown in setup mode";

  SIZE client = ClientSize(window);
  // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and this client area is
  // 390 by 234 pixels.
  EXPECT_EQ(client.cx, TwipsToPixelsX(5850));
  EXPECT_EQ(client.cy, TwipsToPixelsY(3510));
  EXPECT_TRUE(CloseAndWait(window));
}

// A slash before a path selects single-file mode. The save button must be enabled here, unlike in
// setup mode, because there is a picture to convert.
TEST_F(WindowModeTest, SlashAndPathShowsOnlyTheQualityFrame) {
  std::wstring pictures = NewFolder(L"pictures");
  std::wstring cat = WritePicture(pictures, L"cat.bmp", {48, 32});
  ASSERT_TRUE(Start(L"/" + cat));
  HWND window = WaitForMainWindow();
  ASSERT_TRUE(window) << "no window captioned DODOzuzado";

  HWND quality = Control(window, L"Jpeg Quality");
  ASSERT_TRUE(quality);
  EXPECT_TRUE(IsShown(quality));
  for (const wchar_t* hidden : {L"Batch Conversion", L"Setup"}) {
    HWND frame = Control(window, hidden);
    EXPECT_FALSE(frame && IsShown(frame)) << Narrow(hidden) << " is shown in single-file mode";
  }
  HWND save = Control(window, L"Save as JPG");
  ASSERT_TRUE(save);
  EXPECT_TRUE(IsShown(save));
  EXPECT_TRUE(IsEnabledWindow(save));
  HWND convert = Control(window, L"Convert");
  EXPECT_FALSE(convert && IsShown(convert)) << "\"Convert\" is shown in single-file mode";

  SIZE outer = OuterSize(window);
  // This measures the outer size, with caption and borders, where the other two modes measure the
  // client area. At 96 dots per inch it is 187 by 159 pixels.
  EXPECT_EQ(outer.cx, TwipsToPixelsX(2805));
  EXPECT_EQ(outer.cy, TwipsToPixelsY(2385));
  EXPECT_TRUE(CloseAndWait(window));
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"}) << "closing the window converts nothing";
}

// A question mark before a folder selects batch mode, where "Convert" takes the place of "Save as
// JPG" and the setup frame gives way.
TEST_F(WindowModeTest, QuestionMarkAndFolderShowsTheBatchControls) {
  std::wstring pictures = NewFolder(L"pictures");
  WritePicture(pictures, L"cat.bmp", {48, 32});
  ASSERT_TRUE(Start(L"?" + pictures));
  HWND window = WaitForMainWindow();
  ASSERT_TRUE(window) << "no window captioned DODOzuzado";

  HWND setup = Control(window, L"Setup");
  EXPECT_FALSE(setup && IsShown(setup)) << "the setup frame is shown in batch mode";
  HWND batchOptions = Control(window, L"Batch Conversion");
  ASSERT_TRUE(batchOptions);
  EXPECT_TRUE(IsShown(batchOptions));
  HWND save = Control(window, L"Save as JPG");
  EXPECT_FALSE(save && IsShown(save)) << "\"Save as JPG\" is shown in batch mode";

  HWND quality = Control(window, L"Jpeg Quality");
  ASSERT_TRUE(quality);
  EXPECT_TRUE(IsShown(quality));
  RECT frame = ScreenRect(quality);
  EXPECT_EQ(frame.bottom - frame.top, TwipsToPixelsY(3360)) << "the quality frame is not stretched";

  HWND convert = Control(window, L"Convert");
  ASSERT_TRUE(convert);
  EXPECT_TRUE(IsShown(convert));
  EXPECT_TRUE(IsEnabledWindow(convert));
  RECT button = ScreenRect(convert);
  // Both rectangles are in screen coordinates, so their edges compare directly; a button that
  // touches the frame's edge still counts as inside.
  EXPECT_TRUE(button.top >= frame.top && button.bottom <= frame.bottom && button.left >= frame.left &&
              button.right <= frame.right)
      << "\"Convert\" lies outside the quality frame, out of sight";

  SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, TwipsToPixelsX(5850));
  EXPECT_EQ(client.cy, TwipsToPixelsY(3510));
  EXPECT_TRUE(CloseAndWait(window));
  EXPECT_EQ(ListFolder(pictures), std::vector<std::wstring>{L"cat.bmp"}) << "closing the window converts nothing";
}

}  // namespace
}  // namespace e2e
