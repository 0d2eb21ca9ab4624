// The form view with real windows: layout in pixels, the user's actions
// reaching the control objects, the program's changes reaching the windows
// without raising a handler twice, the focus order, closing, repainting.
// Needs an X display (the tests run under Xvfb).
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/win32/view/FormView.h"
#include "runtime/win32/view/PictureSurfaceWin.h"

namespace {

using rt::win32::FormView;

// The screen of 96 dots per inch that the laid-out sizes were made for.
class FixedScreen final : public rt::Environment {
 public:
  std::wstring CommandLine() override { return {}; }
  std::wstring AppPath() override { return {}; }
  std::wstring AppExeName() override { return {}; }
  // An inch has 1440 twips, and 1440 / 96 is 15. Every pixel figure the tests expect is a laid-out
  // size divided by this.
  double TwipsPerPixelX() override { return 15; }
  double TwipsPerPixelY() override { return 15; }
  std::wstring SystemDirectory() override { return {}; }
  bool StartHidden(const std::wstring&) override { return false; }
};

class ListedFolder final : public rt::FolderLister {
 public:
  bool List(const std::wstring&, std::vector<std::wstring>& names) override {
    // Any path succeeds, so no such folder need exist on disk. The names are out of order, and
    // c.txt does not fit the pattern of the test form's list, so both sorting and filtering have
    // something to do.
    names = {L"b.gif", L"a.bmp", L"c.txt"};
    return true;
  }
};

// A small form built like the program's: a frame of quality controls, a
// frame of options, and the hidden state controls.
struct TestForm {
  // All of this happens before the view creates any window, so creating the view has to carry the
  // state over. The handlers are hooked up last: selecting optionB here therefore counts no click,
  // and the counters are zero when a test starts. The handlers capture this, so a copy of the form
  // would count into the original.
  TestForm() {
    progHold.SetBorder(true);
    progHold.SetVisible(false);
    prog.SetBackColor(0x000000);
    list.SetVisible(false);
    list.SetLister(&lister);
    hiddenText.SetVisible(false);
    picture.SetVisible(false);
    group = {&optionA, &optionB};
    for (rt::OptionButton* option : group) option->JoinGroup(&group);
    optionB.SetValue(true);
    text.onChange = [this] {
      ++textChanges;
      // SetText raises the handler again from inside itself. The nested call sees L"100" and goes
      // no further, so one entry of 150 counts two changes.
      if (text.Text() == L"150") text.SetText(L"100");  // as the quality clamp does
    };
    scroll.onChange = [this] { ++scrollChanges; };
    optionA.onClick = [this] { ++optionAClicks; };
    optionB.onClick = [this] { ++optionBClicks; };
    button.onClick = [this] { ++buttonClicks; };
  }

  // Each container comes before the controls that lie in it, and progHold before the prog that has
  // to show on top of it.
  std::vector<rt::Control*> Controls() {
    return {&form, &frame,  &text,    &check,   &scroll, &low,  &button,     &progHold,
            &prog, &frame3, &optionA, &optionB, &check3, &list, &hiddenText, &picture};
  }
  // Labels, frames, the list, the hidden text box and the picture box take no part. The first
  // entry is where the focus goes when the window is first activated.
  std::vector<rt::Control*> TabOrder() { return {&text, &check, &scroll, &button, &optionA, &optionB, &check3}; }

  ListedFolder lister;
  // Places are left, top, width and height in twips. For the form the size is at first that of the
  // client area, 390 x 234 pixels; once the view has created the window, it is the outer size.
  rt::Form form{L"Form1", {0, 0, 5850, 3510}, L"DODOzuzado"};
  rt::Frame frame{L"Frame1", &form, {60, 60, 2595, 1875}, L"Jpeg Quality"};
  rt::TextBox text{L"txtQ", &frame, {180, 360, 495, 315}, L"85"};
  rt::CheckBox check{L"Check1", &frame, {720, 420, 1695, 255}, L"Use this as Default"};
  // The numbers after the place are the lowest and highest value, the small step, the large step
  // and the starting value.
  rt::ScrollBar scroll{L"HScroll1", &frame, {180, 780, 2235, 195}, 1, 100, 1, 10, 85};
  rt::Label low{L"Label2", &frame, {180, 1020, 375, 255}, L"low"};
  rt::CommandButton button{L"SaveAsJpg", &frame, {600, 1320, 1335, 375}, L"Save as JPG"};
  rt::Label progHold{L"progHold", &frame, {180, 1920, 2235, 315}, L""};
  // One pixel wide to start with. Its top at 1980 twips is below the bottom of the frame, which is
  // 1875 high, so the frame has to grow before the bar can be seen.
  rt::Label prog{L"prog", &frame, {240, 1980, 15, 195}, L""};
  rt::Frame frame3{L"Frame3", &form, {2760, 60, 3015, 3360}, L"Batch Conversion"};
  rt::OptionButton optionA{L"oBmp", &frame3, {300, 420, 915, 315}, L"(*.bmp)"};
  rt::OptionButton optionB{L"oAll", &frame3, {1440, 1380, 1215, 315}, L"All formats"};
  rt::CheckBox check3{L"bPrompt", &frame3, {300, 1860, 1515, 375}, L"Don't prompt for overwrite"};
  rt::FileList list{L"File1", &form, {5880, 180, 2055, 3210}, L"*.bmp;*.gif"};
  rt::TextBox hiddenText{L"txtFile", &form, {180, 4860, 2295, 315}, L"Text1"};
  rt::PictureBox picture{L"Picture1", &form, {900, 3960, 615, 855}, 2};
  std::vector<rt::OptionButton*> group;

  int textChanges = 0;
  int scrollChanges = 0;
  int optionAClicks = 0;
  int optionBClicks = 0;
  int buttonClicks = 0;
};

bool HaveDisplay() {
  wchar_t display[256] = {};
  // The call gives 0 for a variable that is missing or empty. A value too long for the buffer
  // gives the length needed, which still counts as a display.
  return GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0;
}

// Handles what is waiting, as the message loop would, and drops the quit
// message that destroying a view leaves.
void Pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // Goes on instead of leaving the loop, so messages queued beside the quit are handled too.
    if (message.message == WM_QUIT) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

RECT PlaceInParent(HWND child) {
  RECT place{};
  GetWindowRect(child, &place);
  // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
  // parent's client area, which is what the laid-out places are measured from.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

// For a window of this process the text is fetched by sending it WM_GETTEXT, so calling this
// counts as asking the window. Text beyond 511 characters is cut off.
std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

// A key pressed and let go as the keyboard delivers it, to the window with
// the focus, and the message loop's handling of it through the view.
void PressKey(FormView& view, WORD key) {
  // Asked for once, before anything is handled, so the release goes to the same window as the
  // press even if the press moves the focus.
  const HWND focus = GetFocus();
  // The scan code belongs in bits 16 to 23 of lParam and the repeat count of 1 in the low bits.
  // The release also sets the two top bits: the key was down before, and is now going up.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
  PostMessageW(focus, WM_KEYUP, key, scan | 1 | static_cast<LPARAM>(0xC0000000u));
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A message the view has dealt with goes no further. It is not translated either, so no
    // WM_CHAR follows from it.
    if (message.message == WM_QUIT || view.PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Counts the WM_SETTEXT messages that reach a window, ahead of its own
// procedure; put back as it was when it goes.
class SetTextCounter {
 public:
  explicit SetTextCounter(HWND window) : window_(window) {
    // Set before the procedure is swapped, since Proc uses counter_ as soon as a message arrives.
    // There is one such pointer for the whole class, so only one counter may exist at a time.
    counter_ = this;
    own_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  // The window gets its own procedure back before the pointer is cleared; the other way round, a
  // message in between would reach Proc with no counter. The window must therefore still exist
  // when the counter goes.
  ~SetTextCounter() {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own_));
    counter_ = nullptr;
  }
  // A copy would put the procedure back a second time when destroyed.
  SetTextCounter(const SetTextCounter&) = delete;
  SetTextCounter& operator=(const SetTextCounter&) = delete;
  int count = 0;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) ++counter_->count;
    // Passes every message on, the counted ones too, so the window behaves as before.
    // CallWindowProcW is needed because the value SetWindowLongPtrW returned may be a handle
    // rather than a plain function address.
    return CallWindowProcW(counter_->own_, window, message, wParam, lParam);
  }
  // A window procedure has no context of its own: the counter it serves.
  static inline SetTextCounter* counter_ = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
  HWND window_;
  WNDPROC own_ = nullptr;
};

class FormViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test's body from running, but TearDown still runs, so Destroy is
    // then called on a view that was never created.
    if (!HaveDisplay()) GTEST_SKIP() << "SKIPPED: no X display for Wine's windows (run under Xvfb)";
    ASSERT_TRUE(view_.Create(f_.form, f_.Controls(), f_.TabOrder(), [this] {
      ++closes_;
      // By default a close is only counted and the window stays. A test sets destroyOnClose_ to
      // act like a program whose unload ends it.
      if (destroyOnClose_) view_.Destroy();
    }));
  }
  void TearDown() override {
    // Destroying comes first, because it leaves a quit message in the thread's queue. Pump then
    // takes that out, so the next test on this thread does not find it.
    view_.Destroy();
    Pump();
  }
  HWND W(const rt::Control& control) const { return view_.WindowOf(control); }

  // A run-time error as the view reports it, instead of ending the test.
  struct Stop {
    HWND owner;
    std::wstring title;
    std::wstring text;
  };

  // This and stops_ are declared ahead of view_ because the view is given a reference to the one
  // and a callback that fills the other. Members are destroyed in reverse order, so both outlive
  // it.
  FixedScreen screen_;
  std::vector<Stop> stops_;
  // Made before the controls, so it outlives them.
  FormView view_{screen_, 1, [this](HWND owner, const std::wstring& title, const std::wstring& text) {
                   stops_.push_back({owner, title, text});
                 }};
  TestForm f_;
  int closes_ = 0;
  bool destroyOnClose_ = false;
};

TEST_F(FormViewTest, TheWindowIsAFixedDialogWithCaptionCloseBoxAndIcon) {
  const HWND window = view_.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(TextOf(window), L"DODOzuzado");
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // WS_CAPTION is made of two bits, so the whole mask is compared; a test for nonzero would accept
  // a window with only a border.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_FALSE(IsWindowVisible(window)) << "shown only when the program says so";
}

TEST_F(FormViewTest, LaysOutTheClientAreaAndTheControlsInPixels) {
  RECT client{};
  GetClientRect(view_.Window(), &client);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height: 390 and 234.
  EXPECT_EQ(client.right, 5850 / 15);
  EXPECT_EQ(client.bottom, 3510 / 15);

  EXPECT_EQ(GetParent(W(f_.frame)), view_.Window());
  const RECT frame = PlaceInParent(W(f_.frame));
  EXPECT_EQ(frame.left, 4);
  EXPECT_EQ(frame.top, 4);
  EXPECT_EQ(frame.right - frame.left, 173);
  EXPECT_EQ(frame.bottom - frame.top, 125);

  // A frame's controls are placed from the frame's corner, inside it.
  EXPECT_EQ(GetParent(W(f_.text)), W(f_.frame));
  const RECT text = PlaceInParent(W(f_.text));
  // The laid-out 180, 360, 495 and 315 twips divided by 15 give 12, 24, 33 and 21.
  EXPECT_EQ(text.left, 12);
  EXPECT_EQ(text.top, 24);
  EXPECT_EQ(text.right - text.left, 33);
  EXPECT_EQ(text.bottom - text.top, 21);
  EXPECT_EQ(GetParent(W(f_.optionA)), W(f_.frame3));
  EXPECT_EQ(GetParent(W(f_.list)), view_.Window());

  // From here on the form's size is the outer one.
  RECT outer{};
  GetWindowRect(view_.Window(), &outer);
  EXPECT_EQ(f_.form.Width(), (outer.right - outer.left) * 15.0);
  EXPECT_EQ(f_.form.Height(), (outer.bottom - outer.top) * 15.0);
  EXPECT_GT(f_.form.Height(), 3510.0) << "the caption is part of the outer size";
}

TEST_F(FormViewTest, TheOuterSizeSetByTheProgramIsTheWindowsSize) {
  // Now that the window exists these are outer sizes: 2385 / 15 is 159 and 2805 / 15 is 187,
  // caption and borders included.
  f_.form.SetHeight(2385);
  f_.form.SetWidth(2805);
  RECT outer{};
  GetWindowRect(view_.Window(), &outer);
  EXPECT_EQ(outer.right - outer.left, 187);
  EXPECT_EQ(outer.bottom - outer.top, 159);
}

TEST_F(FormViewTest, ControlsStartInTheirLaidOutState) {
  EXPECT_EQ(TextOf(W(f_.text)), L"85");
  EXPECT_EQ(GetScrollPos(W(f_.scroll), SB_CTL), 85);
  int low = 0, high = 0;
  GetScrollRange(W(f_.scroll), SB_CTL, &low, &high);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 100);
  EXPECT_EQ(SendMessageW(W(f_.optionB), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(W(f_.optionA), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(TextOf(W(f_.check)), L"Use this as Default");
  EXPECT_FALSE(IsWindowVisible(W(f_.progHold)));
  EXPECT_FALSE(GetWindowLongW(W(f_.list), GWL_STYLE) & WS_VISIBLE);
  // IsWindowVisible is false for every child while the form itself is not shown. The style bit
  // tells the control's own state.
  EXPECT_TRUE(GetWindowLongW(W(f_.prog), GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(SendMessageW(W(f_.text), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << "no length limit";
}

TEST_F(FormViewTest, TextSetByTheProgramShowsAndRaisesTheHandlerOnce) {
  // An edit control also reports a change when its text is set by a message. The view must not
  // take that report for a user's edit, or the handler would run twice.
  f_.text.SetText(L"42");
  EXPECT_EQ(TextOf(W(f_.text)), L"42");
  EXPECT_EQ(f_.textChanges, 1);
  f_.text.SetText(L"42");
  EXPECT_EQ(f_.textChanges, 1) << "an equal text raises nothing";
}

// A hidden text box shows nothing, so its edit is not made to take (lay out
// and measure) every text the program gives it, only the last, once
// anything asks the window: for its text or its length, or by showing it.
// A shown box takes each text at once.
TEST_F(FormViewTest, AHiddenTextBoxsWindowTakesTheTextWhenAnythingAsksForIt) {
  // The form is shown first, so the text box is unseen only because of its own hidden state.
  view_.Show();
  Pump();
  const HWND hidden = W(f_.hiddenText);
  // Attached after the windows are made, so texts given while they were being created are not
  // counted.
  SetTextCounter setTexts(hidden);
  f_.hiddenText.SetText(L"C:\\pictures\\a.bmp");
  f_.hiddenText.SetText(L"C:\\pictures\\a.jpg");
  EXPECT_EQ(setTexts.count, 0);
  EXPECT_EQ(TextOf(hidden), L"C:\\pictures\\a.jpg");
  EXPECT_EQ(setTexts.count, 1);
  EXPECT_EQ(TextOf(hidden), L"C:\\pictures\\a.jpg");
  EXPECT_EQ(setTexts.count, 1) << "the text is given once";

  f_.hiddenText.SetText(L"C:\\b.gif");
  // Asking for the length alone is enough to make the window take the waiting text, which is the
  // second WM_SETTEXT. Showing the box a little further on makes the third.
  EXPECT_EQ(GetWindowTextLengthW(hidden), 8);
  f_.hiddenText.SetText(L"C:\\shown.pcx");
  f_.hiddenText.SetVisible(true);
  EXPECT_EQ(setTexts.count, 3) << "shown with its text";
  f_.hiddenText.SetText(L"C:\\now.tga");
  EXPECT_EQ(setTexts.count, 4) << "a shown box takes the text at once";
  EXPECT_EQ(TextOf(hidden), L"C:\\now.tga");
  EXPECT_EQ(f_.textChanges, 0) << "the hidden box's texts raise no other box's handler";
}

TEST_F(FormViewTest, TheUsersEditReachesTheControlAndRaisesTheHandlerOnce) {
  const HWND edit = W(f_.text);
  // Selecting everything and replacing the selection is a single change, as when the user types
  // over marked text. Clearing the box first would raise the handler one time more.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"4"));
  EXPECT_EQ(f_.text.Text(), L"4");
  EXPECT_EQ(f_.textChanges, 1);
  // The caret stands behind the 4 after the replacement, so the typed 2 makes 42.
  SendMessageW(edit, WM_CHAR, L'2', 0);
  EXPECT_EQ(f_.text.Text(), L"42");
  EXPECT_EQ(f_.textChanges, 2);
}

TEST_F(FormViewTest, AHandlerThatReplacesTheUsersTextLeavesItsOwnTextShowing) {
  const HWND edit = W(f_.text);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // The handler sets its text while the edit is still reporting the user's. Control and window
  // must both end with 100; writing the user's 150 back after the handler returned would undo the
  // clamp.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"150"));
  EXPECT_EQ(f_.text.Text(), L"100");
  EXPECT_EQ(TextOf(edit), L"100");
  EXPECT_EQ(f_.textChanges, 2) << "the user's change, then the handler's own, nested";
}

TEST_F(FormViewTest, ACheckBoxClickChangesItsValue) {
  SendMessageW(W(f_.check), BM_CLICK, 0, 0);
  EXPECT_EQ(f_.check.Value(), 1);
  SendMessageW(W(f_.check), BM_CLICK, 0, 0);
  EXPECT_EQ(f_.check.Value(), 0);
  f_.check.SetValue(1);
  EXPECT_EQ(SendMessageW(W(f_.check), BM_GETCHECK, 0, 0), BST_CHECKED);
}

// One scroll message and what should come of it. position is the thumb's place and matters only to
// the two thumb codes; changes is how often the handler should run.
struct ScrollCase {
  int from;
  WORD code;
  WORD position;
  int expected;
  int changes;
};

TEST_F(FormViewTest, ScrollingChangesTheValueExceptDuringADrag) {
  // Steps are 1 and 10, and results are held within 1 and 100: a page right from 95 would be 105
  // and stops at 100, a line left from 1 stays at 1. Where the value does not move, no change is
  // raised. A drag in progress leaves 85 alone, and only letting go at 20 sets it.
  const ScrollCase cases[] = {
      {85, SB_LINERIGHT, 0, 86, 1},   {85, SB_LINELEFT, 0, 84, 1},       {85, SB_PAGERIGHT, 0, 95, 1},
      {85, SB_PAGELEFT, 0, 75, 1},    {95, SB_PAGERIGHT, 0, 100, 1},     {1, SB_LINELEFT, 0, 1, 0},
      {85, SB_THUMBTRACK, 20, 85, 0}, {85, SB_THUMBPOSITION, 20, 20, 1}, {85, SB_RIGHT, 0, 100, 1},
      {85, SB_LEFT, 0, 1, 1},         {85, SB_ENDSCROLL, 0, 85, 0},
  };
  const HWND bar = W(f_.scroll);
  for (const ScrollCase& c : cases) {
    f_.scroll.SetValue(c.from);
    // Cleared after SetValue, since setting the starting value may itself raise the handler.
    f_.scrollChanges = 0;
    // As the scroll bar tells its parent, the frame.
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(c.code, c.position), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(f_.scroll.Value(), c.expected) << "code " << c.code << " from " << c.from;
    EXPECT_EQ(f_.scrollChanges, c.changes) << "code " << c.code << " from " << c.from;
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.expected) << "code " << c.code;
  }
}

TEST_F(FormViewTest, TheKeyboardOnTheScrollBarMovesItByTheSmallStep) {
  const HWND bar = W(f_.scroll);
  // The key goes to the bar itself, which turns it into a scroll message for its parent, the
  // frame. Right adds the small step, 85 to 86; Page Down (VK_NEXT) adds the large one, 86 to 96.
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(f_.scroll.Value(), 86);
  SendMessageW(bar, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(f_.scroll.Value(), 96);
  EXPECT_EQ(f_.scrollChanges, 2);
}

TEST_F(FormViewTest, AValueSetByTheProgramMovesTheScrollBar) {
  f_.scroll.SetValue(40);
  EXPECT_EQ(GetScrollPos(W(f_.scroll), SB_CTL), 40);
  EXPECT_EQ(f_.scrollChanges, 1);
}

TEST_F(FormViewTest, ClickingAnOptionSelectsItAloneAndRaisesItsClick) {
  SendMessageW(W(f_.optionA), BM_CLICK, 0, 0);
  EXPECT_TRUE(f_.optionA.Value());
  EXPECT_FALSE(f_.optionB.Value());
  EXPECT_EQ(f_.optionAClicks, 1);
  EXPECT_EQ(SendMessageW(W(f_.optionA), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(W(f_.optionB), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SendMessageW(W(f_.optionA), BM_CLICK, 0, 0);
  EXPECT_EQ(f_.optionAClicks, 1) << "the selected one again raises nothing";

  f_.optionB.SetValue(true);
  EXPECT_EQ(SendMessageW(W(f_.optionA), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(W(f_.optionB), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Selecting from code raises the click just as the mouse does. The selection made while the form
  // was being built is not in this count, because no handler was set then.
  EXPECT_EQ(f_.optionBClicks, 1) << "selected from code";
}

TEST_F(FormViewTest, AButtonClickRunsItsHandler) {
  f_.button.SetEnabled(true);
  SendMessageW(W(f_.button), BM_CLICK, 0, 0);
  EXPECT_EQ(f_.buttonClicks, 1);
}

TEST_F(FormViewTest, TheProgramsChangesReachTheWindows) {
  f_.check.SetVisible(false);
  EXPECT_FALSE(GetWindowLongW(W(f_.check), GWL_STYLE) & WS_VISIBLE);
  f_.button.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(W(f_.button)));
  // 3360 / 15 is 224 pixels for the frame, and the bar's 2115 / 15 is 141.
  f_.frame.SetHeight(3360);
  const RECT frame = PlaceInParent(W(f_.frame));
  EXPECT_EQ(frame.bottom - frame.top, 224);
  f_.prog.SetWidth(2115);
  const RECT prog = PlaceInParent(W(f_.prog));
  EXPECT_EQ(prog.right - prog.left, 141);
  f_.button.SetCaption(L"Convert");
  EXPECT_EQ(TextOf(W(f_.button)), L"Convert");
}

TEST_F(FormViewTest, LabelsPaintTheirBackColour) {
  HDC dc = GetDC(W(f_.prog));
  // A static control asks its parent for a background brush with this message before it paints.
  // The test asks in its place; lParam names the label, so the same frame can answer differently
  // for each. The brushes are only looked at here and not deleted, as they are not the test's own.
  auto* const brush = reinterpret_cast<HBRUSH>(
      SendMessageW(W(f_.frame), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(W(f_.prog))));
  auto* const lowBrush = reinterpret_cast<HBRUSH>(
      SendMessageW(W(f_.frame), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(W(f_.low))));
  ReleaseDC(W(f_.prog), dc);
  LOGBRUSH black{}, face{};
  ASSERT_NE(brush, nullptr);
  ASSERT_NE(lowBrush, nullptr);
  GetObjectW(brush, sizeof black, &black);
  GetObjectW(lowBrush, sizeof face, &face);
  EXPECT_EQ(black.lbColor, RGB(0, 0, 0));
  EXPECT_EQ(face.lbColor, GetSysColor(COLOR_BTNFACE)) << "the laid-out colour is the system's button face";
}

TEST_F(FormViewTest, TheProgressBarLiesOverItsFrame) {
  f_.progHold.SetVisible(true);
  // Of the two, the bar comes first from the top of the z-order.
  bool barSeenFirst = false;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one beneath it. The bar lies within the
  // area of progHold, so it could be covered if progHold came first.
  for (HWND w = GetWindow(W(f_.frame), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == W(f_.progHold)) break;
    if (w == W(f_.prog)) barSeenFirst = true;
  }
  EXPECT_TRUE(barSeenFirst);
}

TEST_F(FormViewTest, ClosingTheWindowRunsTheUnloadAndDestroyIsTheProgramsAlone) {
  // WM_CLOSE only runs the callback given to Create. Whether the window goes is left to that
  // callback, which at first just counts.
  SendMessageW(view_.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(closes_, 1);
  EXPECT_NE(view_.Window(), nullptr) << "an unload that does not destroy leaves the window";

  destroyOnClose_ = true;
  // Kept aside, because after the close the view returns null and the old handle is needed to
  // check that the window is really gone.
  const HWND window = view_.Window();
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(closes_, 2);
  EXPECT_EQ(view_.Window(), nullptr);
  EXPECT_FALSE(IsWindow(window));
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop is told to end";

  // After the window is gone the program's changes go nowhere, harmlessly.
  f_.text.SetText(L"7");
  f_.form.SetHeight(2385);
  // The control object still takes the new text and raises its handler; there is just no window
  // left to pass it to.
  EXPECT_EQ(f_.textChanges, 1);
}

TEST_F(FormViewTest, RepaintNowHandlesNoOtherMessage) {
  view_.Show();
  f_.button.SetEnabled(true);
  // Posted, not sent, so the click lies in the queue while RepaintNow runs. Had RepaintNow fetched
  // messages to get its painting done, the handler would have run in the middle of the caller's
  // work.
  PostMessageW(GetParent(W(f_.button)), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(W(f_.button)), BN_CLICKED),
               reinterpret_cast<LPARAM>(W(f_.button)));
  f_.prog.SetWidth(1000);
  view_.RepaintNow();
  EXPECT_EQ(f_.buttonClicks, 0);
  RECT invalid{};
  // GetUpdateRect gives FALSE when nothing is waiting to be painted, so the wider bar is already
  // on the screen.
  EXPECT_FALSE(GetUpdateRect(W(f_.prog), &invalid, FALSE)) << "painted at once";
  Pump();
  EXPECT_EQ(f_.buttonClicks, 1) << "the posted click waited for the message loop";
}

// WM_NULL sent from a thread of its own, as the system's hang check does.
struct NullProbe {
  HWND window = nullptr;
  // Starts at 1 so that the 0 expected later must have been written by an answer. answered stays 0
  // if the send fails or times out.
  DWORD_PTR result = 1;
  LRESULT answered = 0;
  static DWORD WINAPI Send(void* p) {
    auto* self = static_cast<NullProbe*>(p);
    self->answered = SendMessageTimeoutW(self->window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &self->result);
    return 0;
  }
};

// Between the files of a batch: the user's input is dropped, what another
// thread sends is answered, the window is painted, and posted messages that
// are no input wait for the message loop; no handler runs.
TEST_F(FormViewTest, KeepAnsweringDropsInputAndAnswersSentMessages) {
  view_.Show();
  Pump();
  f_.button.SetEnabled(true);
  const HWND button = W(f_.button);
  const HWND text = W(f_.text);
  // Three kinds of message are queued: a mouse click on the button, a key for the text box, and a
  // command that is not input. Only the last may have any effect, and only once Pump runs.
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PostMessageW(text, WM_KEYDOWN, '7', 0);
  PostMessageW(text, WM_CHAR, '7', 0);
  PostMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
  // Lives on this function's stack while the other thread writes to it, so the thread must have
  // ended before the test returns.
  NullProbe probe{view_.Window()};
  const HANDLE prober = CreateThread(nullptr, 0, NullProbe::Send, &probe, 0, nullptr);
  ASSERT_NE(prober, nullptr);
  f_.prog.SetWidth(1000);
  const ULONGLONG deadline = GetTickCount64() + 5000;
  // Repeated because the first calls may come before the other thread has sent anything. A message
  // sent from another thread is delivered only when the window's own thread looks for messages.
  while (WaitForSingleObject(prober, 0) == WAIT_TIMEOUT && GetTickCount64() < deadline) {
    view_.KeepAnswering();
    Sleep(10);
  }
  // Cannot wait for ever: the probe's send gives up after 5000 ms, and then the thread ends.
  WaitForSingleObject(prober, INFINITE);
  CloseHandle(prober);
  EXPECT_NE(probe.answered, 0) << "the probe got no answer";
  EXPECT_EQ(probe.result, 0u);
  RECT invalid{};
  EXPECT_FALSE(GetUpdateRect(W(f_.prog), &invalid, FALSE)) << "painted at once";
  EXPECT_EQ(f_.buttonClicks, 0);
  EXPECT_EQ(f_.textChanges, 0);

  Pump();
  EXPECT_EQ(f_.buttonClicks, 1) << "the posted command waited for the message loop";
  EXPECT_EQ(f_.text.Text(), L"85") << "the key was not dropped";
  EXPECT_EQ(f_.textChanges, 0);
}

// What waits after a long handler: input goes, other messages stay.
TEST_F(FormViewTest, DropWaitingInputLeavesOtherMessages) {
  view_.Show();
  Pump();
  f_.button.SetEnabled(true);
  const HWND button = W(f_.button);
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // A press on the caption is input too, though it comes as a non-client message. If it were
  // handled it could start moving the window.
  PostMessageW(view_.Window(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
  PostMessageW(W(f_.text), WM_CHAR, '7', 0);
  // Stands for any message that is no input, and is the only one that should be left.
  PostMessageW(view_.Window(), WM_APP, 0, 0);
  view_.DropWaitingInput();
  MSG message{};
  std::vector<UINT> left;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    constexpr UINT kSystemTimer = 0x0118;  // the caret's blink
    // Paint and timer messages are made by the system whenever they fall due, so they say nothing
    // about what was dropped.
    if (message.message != WM_PAINT && message.message != WM_TIMER && message.message != kSystemTimer) {
      left.push_back(message.message);
    }
    // A window goes on asking for WM_PAINT until it has painted. Without dispatching it,
    // PeekMessageW would return it again and again and the loop would not end.
    if (message.message == WM_PAINT) DispatchMessageW(&message);
  }
  EXPECT_EQ(left, std::vector<UINT>{WM_APP});
}

TEST_F(FormViewTest, TheFocusGoesAlongTheFocusOrderPassingOverWhatCannotTakeIt) {
  view_.Show();
  Pump();
  SetForegroundWindow(view_.Window());
  SetFocus(W(f_.text));
  f_.button.SetEnabled(false);  // disabled: passed over
  f_.optionB.SetValue(true);    // of the options only the selected one

  // From the text box the order runs check, scroll, button, optionA, optionB, check3. The disabled
  // button and the unselected optionA drop out, and after check3 it starts again at the text box.
  const rt::Control* expected[] = {&f_.check, &f_.scroll, &f_.optionB, &f_.check3, &f_.text};
  for (const rt::Control* next : expected) {
    view_.MoveFocus(false);
    EXPECT_EQ(GetFocus(), W(*next)) << "expected " << std::string(next->Name().begin(), next->Name().end());
  }
  // Backwards from the first control wraps round to the last.
  view_.MoveFocus(true);
  EXPECT_EQ(GetFocus(), W(f_.check3));

  f_.check.SetVisible(false);  // hidden: passed over
  SetFocus(W(f_.text));
  // Built by hand and never posted: PreTranslate itself has to move the focus, and its true says
  // the message is used up. With the check box hidden, the next stop is the scroll bar.
  MSG tab{W(f_.text), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(view_.PreTranslate(tab));
  EXPECT_EQ(GetFocus(), W(f_.scroll));
}

TEST_F(FormViewTest, TheArrowKeysSelectTheNextOptionOfTheGroup) {
  view_.Show();
  Pump();
  SetFocus(W(f_.optionB));
  // An arrow key does more than move the focus: the option it lands on is selected and raises its
  // click, as with the mouse.
  MSG up{W(f_.optionB), WM_KEYDOWN, VK_UP, 0, 0, {}};
  EXPECT_TRUE(view_.PreTranslate(up));
  EXPECT_EQ(GetFocus(), W(f_.optionA));
  EXPECT_TRUE(f_.optionA.Value());
  EXPECT_FALSE(f_.optionB.Value());
  EXPECT_EQ(f_.optionAClicks, 1);
  EXPECT_EQ(SendMessageW(W(f_.optionA), BM_GETCHECK, 0, 0), BST_CHECKED);

  MSG down{W(f_.optionA), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  EXPECT_TRUE(view_.PreTranslate(down));
  EXPECT_EQ(GetFocus(), W(f_.optionB));
  EXPECT_TRUE(f_.optionB.Value());

  f_.optionA.SetEnabled(false);  // a disabled one is passed over: none is left to go to
  MSG again{W(f_.optionB), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  // The key counts as handled even though there is nowhere to go, and the selection stays where it
  // was.
  EXPECT_TRUE(view_.PreTranslate(again));
  EXPECT_TRUE(f_.optionB.Value());
}

TEST_F(FormViewTest, EnterOrSpaceOnAFocusedButtonClicksItAndNothingElse) {
  struct KeyCase {
    const rt::Control* focused;
    WORD key;
    int clicks;
  };
  // Enter clicks only when the button itself has the focus. There is no default button that Enter
  // would reach from the other controls.
  const KeyCase cases[] = {
      {&f_.button, VK_RETURN, 1}, {&f_.button, VK_SPACE, 1},  {&f_.check, VK_RETURN, 0},
      {&f_.text, VK_RETURN, 0},   {&f_.scroll, VK_RETURN, 0},
  };
  view_.Show();
  Pump();
  SetForegroundWindow(view_.Window());
  f_.button.SetEnabled(true);
  for (const KeyCase& c : cases) {
    f_.buttonClicks = 0;
    SetFocus(W(*c.focused));
    // PressKey posts to whatever has the focus, so the case means nothing unless the focus really
    // got there.
    ASSERT_EQ(GetFocus(), W(*c.focused));
    PressKey(view_, c.key);
    EXPECT_EQ(f_.buttonClicks, c.clicks) << "key " << c.key << " on "
                                         << std::string(c.focused->Name().begin(), c.focused->Name().end());
    EXPECT_EQ(GetFocus(), W(*c.focused)) << "the focus stays";
  }
  EXPECT_EQ(f_.check.Value(), 0) << "Enter does not tick a check box";
  EXPECT_EQ(f_.text.Text(), L"85") << "Enter types nothing into a one-line box";
  EXPECT_EQ(f_.scroll.Value(), 85);
}

TEST_F(FormViewTest, AFailureInAHandlerStopsWithARunTimeErrorTitledWithTheFormsCaption) {
  // Renamed after the window was made, to show that the title is the caption at the time of the
  // failure and not the one from creation.
  f_.form.SetCaption(L"Renamed form");
  f_.button.SetEnabled(true);
  f_.button.onClick = [] { throw std::runtime_error("the disk is full"); };
  // Returns normally although the handler throws. The view catches the exception and reports it
  // through the callback, so none passes out through the window procedure.
  SendMessageW(W(f_.button), BM_CLICK, 0, 0);
  ASSERT_EQ(stops_.size(), 1u);
  EXPECT_EQ(stops_[0].title, L"Renamed form");
  EXPECT_EQ(stops_[0].text, L"Run-time error: the disk is full");
  EXPECT_EQ(stops_[0].owner, view_.Window());

  // Not derived from std::exception, so it carries no message to show and gets the general text
  // instead.
  f_.button.onClick = [] { throw 42; };
  SendMessageW(W(f_.button), BM_CLICK, 0, 0);
  ASSERT_EQ(stops_.size(), 2u);
  EXPECT_EQ(stops_[1].text, L"Run-time error: unexpected failure");
}

TEST_F(FormViewTest, HidingTheFocusedControlPassesTheFocusOn) {
  view_.Show();
  Pump();
  SetForegroundWindow(view_.Window());
  SetFocus(W(f_.text));
  ASSERT_EQ(GetFocus(), W(f_.text));
  // The focus must not stay on a window that cannot be seen. It goes to the next control in the
  // focus order, the check box.
  f_.text.SetVisible(false);
  EXPECT_EQ(GetFocus(), W(f_.check));
}

TEST_F(FormViewTest, ShowingTheWindowPutsTheFocusInTheFirstControl) {
  view_.Show();
  Pump();
  EXPECT_TRUE(IsWindowVisible(view_.Window()));
  // Another program's window (a parallel test's) may keep the activation:
  // the window is then told it is activated, as a click on it would.
  if (GetActiveWindow() != view_.Window()) SendMessageW(view_.Window(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), W(f_.text));

  // Deactivated and activated again, the focus comes back where it was.
  SetFocus(W(f_.scroll));
  SendMessageW(view_.Window(), WM_ACTIVATE, WA_INACTIVE, 0);
  // Takes the focus off every window, so the scroll bar can get it back only because the view
  // remembered it.
  SetFocus(nullptr);
  SendMessageW(view_.Window(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), W(f_.scroll));
}

TEST_F(FormViewTest, ThePictureBoxsImageHasItsClientSize) {
  auto* surface = dynamic_cast<rt::win32::PictureSurfaceWin*>(f_.picture.Surface());
  ASSERT_NE(surface, nullptr);
  // The box is 41 x 57 pixels, and the border takes two on each side, which leaves an image of 37
  // x 53.
  EXPECT_EQ(surface->ImageWidth(), 615 / 15 - 4);
  EXPECT_EQ(surface->ImageHeight(), 855 / 15 - 4);
  // A picture of 100 x 50 pixels: the box gets 4 pixels more for its border.
  f_.picture.SetWidth(104 * 15);
  f_.picture.SetHeight(54 * 15);
  EXPECT_EQ(surface->ImageWidth(), 100);
  EXPECT_EQ(surface->ImageHeight(), 50);
  RECT client{};
  GetClientRect(W(f_.picture), &client);
  EXPECT_EQ(client.right, 100);
  EXPECT_EQ(client.bottom, 50);
  f_.picture.SetWidth(0);
  // Without a lower limit the border would make this -4; a box with no width has an image of width
  // 0.
  EXPECT_EQ(surface->ImageWidth(), 0);
}

// What the program draws into a hidden picture box shows when the box is
// shown; a shown box's refresh repaints it.
TEST_F(FormViewTest, APictureBoxShowsWhatWasDrawnWhileItWasHidden) {
  f_.form.SetHeight(6000);  // the box, laid out below the window's bottom, in sight
  view_.Show();
  Pump();
  // With 4 pixels off for the border the image is 20 x 10, the rectangle that paint fills.
  f_.picture.SetWidth(24 * 15);
  f_.picture.SetHeight(14 * 15);
  rt::PictureSurface* surface = f_.picture.Surface();
  ASSERT_NE(surface, nullptr);
  const auto paint = [surface](COLORREF colour) {
    // The context is asked for on each call rather than kept, and the brush is deleted once the
    // fill is done. Refresh comes last, to tell the box that its image has changed.
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all{0, 0, 20, 10};
    FillRect(reinterpret_cast<HDC>(surface->Hdc()), &all, brush);
    DeleteObject(brush);
    surface->Refresh();
  };
  paint(RGB(200, 0, 0));
  f_.picture.SetVisible(true);
  Pump();
  const HWND box = W(f_.picture);
  HDC dc = GetDC(box);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(200, 0, 0));
  ReleaseDC(box, dc);

  paint(RGB(0, 0, 200));
  RECT invalid{};
  // Has to be checked before Pump, which does the painting and so clears the area waiting for it.
  EXPECT_TRUE(GetUpdateRect(box, &invalid, FALSE)) << "a shown box is repainted after a refresh";
  Pump();
  dc = GetDC(box);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 200));
  ReleaseDC(box, dc);
}

TEST_F(FormViewTest, TheFileListShowsItsEntries) {
  ASSERT_TRUE(f_.list.SetPath(L"C:\\Pictures"));
  const HWND list = W(f_.list);
  // Of the three names only a.bmp and b.gif fit the pattern. The counts must agree before the loop
  // asks the window for each entry by its index.
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), f_.list.ListCount());
  for (std::int64_t i = 0; i < f_.list.ListCount(); ++i) {
    wchar_t entry[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), f_.list.List(i));
  }
  // A new pattern has to reach the window without the path being set again; b.gif alone is left.
  f_.list.SetPattern(L"*.gif");
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
}

}  // namespace
