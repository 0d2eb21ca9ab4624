// The one-handler-at-a-time rule of the window run time: code runs to its
// end, a close that arrives meanwhile waits for the outermost handler, and
// a failure stops the program with a message instead of unwinding.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/win32/view/HandlerGate.h"

namespace {

using rt::win32::HandlerGate;

// Runs HandlerGate on a real message-only window, with lambdas over the fixture's own members in
// place of the program's caption and stop message. Code goes in through Run. A close put off
// during it comes back as a WM_CLOSE in the window's queue, and an exception thrown by it becomes
// one Stopped record in stops_.
struct Stopped {
  HWND owner;
  std::wstring title;
  std::wstring text;
};

class HandlerGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    gate_.SetOwner(window_);
  }
  void TearDown() override {
    MSG message{};
    while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window_);
  }
  // Takes the WM_CLOSE out as it finds it, so a second call tells whether another one was posted.
  bool CloseWaitsInTheQueue() {
    MSG message{};
    return PeekMessageW(&message, window_, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
  }

  HWND window_ = nullptr;
  std::wstring caption_ = L"DODOzuzado";
  std::vector<Stopped> stops_;
  // Both lambdas read the members when called, so a test may change caption_ after construction.
  // The gate is declared last, after everything they use.
  HandlerGate gate_{[this] { return caption_; },
                    [this](HWND owner, const std::wstring& title, const std::wstring& text) {
                      stops_.push_back({owner, title, text});
                    }};
};

TEST_F(HandlerGateTest, CodeRunsInsideTheGateAndNestedCodeToo) {
  std::vector<bool> seen;
  EXPECT_FALSE(gate_.Running());
  gate_.Run([&] {
    seen.push_back(gate_.Running());
    gate_.Run([&] { seen.push_back(gate_.Running()); });
    seen.push_back(gate_.Running());
  });
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(gate_.Running());
}

TEST_F(HandlerGateTest, ACloseDuringCodeWaitsForTheOutermostHandler) {
  EXPECT_FALSE(gate_.PutOffClose(window_)) << "with no code running the close goes ahead";
  gate_.Run([&] {
    gate_.Run([&] { EXPECT_TRUE(gate_.PutOffClose(window_)); });
    EXPECT_FALSE(CloseWaitsInTheQueue()) << "not while the outer handler still runs";
  });
  EXPECT_TRUE(CloseWaitsInTheQueue());
  // A put-off mark that outlived its delivery would post a second close at the end of this empty
  // run.
  gate_.Run([] {});
  EXPECT_FALSE(CloseWaitsInTheQueue()) << "delivered once";
}

TEST_F(HandlerGateTest, AFailureStopsWithTheRunTimeErrorTitledWithTheCaption) {
  struct FailureCase {
    void (*fail)();
    const wchar_t* text;
  };
  // The second text holds the UTF-8 bytes C3 A9 and must come out as the one character U+00E9; the
  // third throws an int, which carries no message at all.
  const FailureCase cases[] = {
      {[] { throw std::runtime_error("cannot write C:\\out.jpg"); }, L"Run-time error: cannot write C:\\out.jpg"},
      {[] { throw std::runtime_error("caf\xC3\xA9.jpg"); }, L"Run-time error: caf\u00E9.jpg"},
      {[] { throw 7; }, L"Run-time error: unexpected failure"},
  };
  caption_ = L"A caption of the form's own";
  for (const FailureCase& c : cases) {
    stops_.clear();
    gate_.Run(c.fail);
    ASSERT_EQ(stops_.size(), 1u);
    EXPECT_EQ(stops_[0].text, c.text);
    EXPECT_EQ(stops_[0].title, caption_);
    EXPECT_EQ(stops_[0].owner, window_);
    EXPECT_FALSE(gate_.Running());
  }
}

}  // namespace
