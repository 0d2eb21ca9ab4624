// The quality text and the scroll bar stay in step within 1 to 100.
#include <gtest/gtest.h>

#include "form_fixture.h"

namespace {

using fakes::FormFixture;

class QualityEntry : public FormFixture {
 protected:
  void SetUp() override { MakeForm(); }
  // Types the text character by character, as a user does.
  void Type(const std::wstring& text) {
    std::wstring typed;
    for (wchar_t c : text) {
      typed = form->txtQ.Text() + c;
      form->txtQ.UserSetText(typed);
    }
  }
};

// Keys typed into the box as the edit control takes them: a character
// replaces the selection, Backspace ('\b') removes it or the character before
// the caret, '*' selects all (Ctrl+A). When the program sets the text the
// edit shows what the program selected, else the caret at the start.
class TypedKeys {
 public:
  explicit TypedKeys(rt::TextBox& box) : box_(box) {}
  void Type(const std::wstring& keys) {
    for (const wchar_t key : keys) {
      const std::wstring before = box_.Text();
      if (key == L'*') {
        start_ = 0;
        length_ = before.size();
        continue;
      }
      std::wstring typed = before;
      std::size_t caret = start_;
      if (key != L'\b') {
        typed.replace(start_, length_, 1, key);
        ++caret;
      } else if (length_ > 0) {
        typed.erase(start_, length_);
      } else if (start_ > 0) {
        typed.erase(--caret, 1);
      }
      box_.SetSelection(0, 0);
      box_.UserSetText(typed);
      if (box_.Text() == typed) {
        start_ = caret;
        length_ = 0;
      } else {
        start_ = static_cast<std::size_t>(box_.SelStart());
        length_ = static_cast<std::size_t>(box_.SelLength());
      }
    }
  }

 private:
  rt::TextBox& box_;
  std::size_t start_ = 0;
  std::size_t length_ = 0;
};

// The clamp's "1" or "100" is left selected: the next digit replaces it.
TEST_F(QualityEntry, ClampedTextIsLeftSelectedForTheNextDigit) {
  const struct {
    const wchar_t* keys;
    const wchar_t* text;
    int scroll;
  } cases[] = {
      {L"*\b70", L"70", 70},   // cleared: "1", then 7 and 0
      {L"*05", L"5", 5},       // 0 is below 1
      {L"*20095", L"95", 95},  // 200 is above 100
      {L"*50", L"50", 50},     // no clamp: typed as it comes
      {L"*-\b\b8", L"8", 8},
  };
  for (const auto& c : cases) {
    MakeForm();
    TypedKeys(form->txtQ).Type(c.keys);
    EXPECT_EQ(form->txtQ.Text(), c.text) << "keys " << testing::PrintToString(std::wstring(c.keys));
    EXPECT_EQ(form->HScroll1.Value(), c.scroll);
  }
  MakeForm();
  form->txtQ.UserSetText(L"150");
  EXPECT_EQ(form->txtQ.Text(), L"100");
  EXPECT_EQ(form->txtQ.SelStart(), 0);
  EXPECT_EQ(form->txtQ.SelLength(), 3);
}

struct EntryCase {
  const wchar_t* entry;
  bool typed;  // digit by digit after clearing, else pasted over "85"
  const wchar_t* text;
  int scroll;
};

TEST_F(QualityEntry, ClampAndScrollExchange) {
  const EntryCase cases[] = {
      {L"150", false, L"100", 100}, {L"0", false, L"1", 1},         {L"-", false, L"1", 1},
      {L"", false, L"1", 1},        {L"0.5", false, L"1", 1},       {L"2.5", false, L"2", 2},
      {L"3.5", false, L"4", 4},     {L"50.5", false, L"50", 50},    {L"99.5", false, L"100", 100},
      {L"85x", false, L"85x", 85},  {L"1e400", false, L"100", 100}, {L"100", false, L"100", 100},
      {L"1", false, L"1", 1},       {L"abc", false, L"1", 1},
  };
  for (const auto& c : cases) {
    MakeForm();
    form->txtQ.UserSetText(c.entry);
    EXPECT_EQ(form->txtQ.Text(), c.text) << "pasted " << std::wstring(c.entry).size();
    EXPECT_EQ(form->HScroll1.Value(), c.scroll);
  }
}

TEST_F(QualityEntry, TypedDigitByDigit) {
  // Clearing the box first makes it "1" (an empty text is below 1); typing
  // then appends to what the box shows.
  form->txtQ.UserSetText(L"");
  EXPECT_EQ(form->txtQ.Text(), L"1");

  form->txtQ.UserSetText(L"9");  // the user selects all and types over it
  Type(L"9.5");
  EXPECT_EQ(form->txtQ.Text(), L"100");  // "99" → 99, "99." → 99, "99.5" → 100 written back
  EXPECT_EQ(form->HScroll1.Value(), 100);

  form->txtQ.UserSetText(L"2");
  Type(L".5");
  EXPECT_EQ(form->txtQ.Text(), L"2.5");
  EXPECT_EQ(form->HScroll1.Value(), 2);

  form->txtQ.UserSetText(L"3");
  Type(L".5");
  EXPECT_EQ(form->txtQ.Text(), L"4");
  EXPECT_EQ(form->HScroll1.Value(), 4);

  form->txtQ.UserSetText(L"50");
  Type(L".5");
  EXPECT_EQ(form->txtQ.Text(), L"50.5");
  EXPECT_EQ(form->HScroll1.Value(), 50);
}

TEST_F(QualityEntry, SetFromCodeRunsTheSameClamp) {
  form->txtQ.SetText(L"150");
  EXPECT_EQ(form->txtQ.Text(), L"100");
  EXPECT_EQ(form->HScroll1.Value(), 100);
  form->txtQ.SetText(L"0.5");
  EXPECT_EQ(form->txtQ.Text(), L"1");
}

TEST_F(QualityEntry, ScrollBarMovesTheText) {
  const std::pair<int, const wchar_t*> moves[] = {{+1, L"86"}, {+10, L"96"}, {+10, L"100"}, {-10, L"90"}, {-1, L"89"}};
  for (const auto& [step, text] : moves) {
    form->HScroll1.UserSetValue(form->HScroll1.Value() + step);
    EXPECT_EQ(form->txtQ.Text(), text);
  }
}

// Counts how often the handlers run: the exchange ends after at most one
// write-back of the scroll bar's value.
TEST_F(QualityEntry, ExchangeEndsAfterOneWriteBack) {
  int changes = 0;
  auto clamp = form->txtQ.onChange;
  form->txtQ.onChange = [&] {
    ++changes;
    clamp();
  };
  form->txtQ.UserSetText(L"50.5");
  EXPECT_EQ(changes, 2);  // the paste, then the scroll bar's "50"
  changes = 0;
  form->txtQ.UserSetText(L"50.4");  // rounds to the bar's value: nothing further
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(form->txtQ.Text(), L"50.4");
}

}  // namespace
