// The message box: found by its title from outside, answered with a
// button, owned by the program's window while that is on screen.
// Needs an X display (the tests run under Xvfb).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

#include "runtime/Platform.h"
#include "runtime/win32/ports/MessageBoxWin.h"

namespace {

bool HaveDisplay() {
  wchar_t display[256] = {};
  return GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0;
}

// Another thread stands in for the test driver: it finds the box by its
// title, notes its owner and text, and presses one of its buttons.
struct Answerer {
  Answerer(std::wstring boxTitle, int answerButton) : title(std::move(boxTitle)), button(answerButton) {}
  std::wstring title;
  int button = IDNO;
  HWND box = nullptr;
  HWND owner = nullptr;
  std::wstring text;

  static DWORD WINAPI Run(void* self) {
    auto* answerer = static_cast<Answerer*>(self);
    for (int i = 0; i < 300 && answerer->box == nullptr; ++i) {
      answerer->box = FindWindowW(L"#32770", answerer->title.c_str());
      if (answerer->box == nullptr) Sleep(50);
    }
    if (answerer->box == nullptr) return 1;
    answerer->owner = GetWindow(answerer->box, GW_OWNER);
    wchar_t text[512] = {};
    for (HWND child = GetWindow(answerer->box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t className[32] = {};
      GetClassNameW(child, className, 32);
      if (std::wstring(className) == L"Static" && GetWindowTextW(child, text, 512) > 0) answerer->text = text;
    }
    SendMessageW(GetDlgItem(answerer->box, answerer->button), BM_CLICK, 0, 0);
    return 0;
  }
};

// A title of this run alone, so that parallel runs do not answer each
// other's boxes.
std::wstring UniqueTitle(const wchar_t* title) {
  return std::wstring(title) + L" " + std::to_wstring(GetCurrentProcessId());
}

int ShowAnswered(rt::win32::MessageBoxWin& messages, Answerer& answerer, const std::wstring& text) {
  HANDLE thread = CreateThread(nullptr, 0, Answerer::Run, &answerer, 0, nullptr);
  const int answer = messages.Show(text, answerer.title, rt::MessageBoxService::kYesNoCancel);
  WaitForSingleObject(thread, 20000);
  CloseHandle(thread);
  return answer;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "SKIPPED: no X display for Wine's message boxes (run under Xvfb)";
  }
};

struct AnswerCase {
  int button;
  int expected;
};

TEST_F(MessageBoxTest, TheAnswerIsTheButtonPressed) {
  rt::win32::MessageBoxWin messages([] { return static_cast<HWND>(nullptr); });
  for (const AnswerCase& c :
       {AnswerCase{IDYES, rt::MessageBoxService::kYes}, AnswerCase{IDNO, rt::MessageBoxService::kNo},
        AnswerCase{IDCANCEL, rt::MessageBoxService::kCancel}}) {
    Answerer answerer{UniqueTitle(L"Output File Exists"), c.button};
    const int answer =
        ShowAnswered(messages, answerer, L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort");
    ASSERT_NE(answerer.box, nullptr) << "the box is found by its title";
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(answerer.text, L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort");
    EXPECT_EQ(answerer.owner, nullptr) << "no window of the program to own it";
  }
}

TEST_F(MessageBoxTest, AVisibleProgramWindowOwnsTheBoxAHiddenOneDoesNot) {
  HWND window = CreateWindowExW(0, L"STATIC", L"DODOzuzado", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  rt::win32::MessageBoxWin messages([window] { return window; });

  Answerer hidden{UniqueTitle(L"Hidden owner"), IDYES};
  EXPECT_EQ(ShowAnswered(messages, hidden, L"?"), rt::MessageBoxService::kYes);
  EXPECT_EQ(hidden.owner, nullptr);

  ShowWindow(window, SW_SHOW);
  Answerer shown{UniqueTitle(L"Shown owner"), IDNO};
  EXPECT_EQ(ShowAnswered(messages, shown, L"?"), rt::MessageBoxService::kNo);
  EXPECT_EQ(shown.owner, window);
  DestroyWindow(window);
}

}  // namespace
