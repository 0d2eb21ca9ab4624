// The control objects: a value set from code raises the same handler as the
// user's action; an equal value raises nothing.
#include "runtime/Controls.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// Drives a text box, a scroll bar, option buttons and a file list directly, counting handler calls
// in captured locals. A recording view takes the place of the screen and keeps one text per
// Update, so a test can tell a change pushed to the view from one that came from it. The wildcard
// matcher is checked over a table, and the file list, which splits its pattern at semicolons, over
// a fake folder map.
class RecordingView : public rt::ControlView {
 public:
  void Update(rt::Control& control, rt::Property property) override {
    updates.push_back(control.Name() + L":" + std::to_wstring(static_cast<int>(property)));
  }
  std::vector<std::wstring> updates;
};

TEST(Controls, TextSetFromCodeIsPushedAndRaisesChangeOnce) {
  rt::TextBox box(L"t", nullptr, {}, L"85");
  RecordingView view;
  box.AttachView(&view);
  int changes = 0;
  box.onChange = [&] { ++changes; };
  box.SetText(L"85");
  EXPECT_EQ(changes, 0);
  box.SetText(L"90");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view.updates.size(), 1u);
  box.UserSetText(L"91");  // the view already shows it: nothing pushed back
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(view.updates.size(), 1u);
}

TEST(Controls, ScrollBarKeepsItsRangeAndRaisesOnlyOnChange) {
  rt::ScrollBar bar(L"s", nullptr, {}, 1, 100, 1, 10, 85);
  int changes = 0;
  bar.onChange = [&] { ++changes; };
  bar.SetValue(85);
  EXPECT_EQ(changes, 0);
  // 200 is held to the maximum 100 and -5 to the minimum 1. Both differ from the value before (85,
  // then 100), so the handler runs twice.
  bar.UserSetValue(200);
  EXPECT_EQ(bar.Value(), 100);
  bar.UserSetValue(-5);
  EXPECT_EQ(bar.Value(), 1);
  EXPECT_EQ(changes, 2);
}

TEST(Controls, OptionGroupSelectsOneAndClicksOnlyOnSelection) {
  rt::OptionButton a(L"a", nullptr, {}, L"A"), b(L"b", nullptr, {}, L"B");
  std::vector<rt::OptionButton*> group{&a, &b};
  a.JoinGroup(&group);
  b.JoinGroup(&group);
  int clicksA = 0, clicksB = 0;
  a.onClick = [&] { ++clicksA; };
  b.onClick = [&] { ++clicksB; };
  a.SetValue(true);
  b.SetValue(true);
  EXPECT_FALSE(a.Value());
  EXPECT_TRUE(b.Value());
  b.SetValue(true);  // already selected: no click
  // Losing the selection to b is no click, so a still counts only its own selection.
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST(WildcardMatch, MatchesAsTheFileSystemDoes) {
  const std::tuple<const wchar_t*, const wchar_t*, bool> cases[] = {
      {L"*.bmp", L"cat.bmp", true}, {L"*.bmp", L"CAT.BMP", true}, {L"*.bmp", L"cat.bmp.txt", false},
      {L"*.bmp", L".bmp", true},    {L"*.jpg", L"a.jpeg", false}, {L"a?c", L"abc", true},
      {L"a?c", L"ac", false},       {L"*a*b", L"xxaxxb", true},   {L"*", L"anything", true},
  };
  for (const auto& [pattern, name, matches] : cases) {
    EXPECT_EQ(rt::WildcardMatch(pattern, name), matches) << std::wstring(pattern).size();
  }
}

TEST(FileList, ListsMatchingNamesSortedAndRelistsOnNewPattern) {
  fakes::FakeFolders folders;
  folders.folders[L"C:\\p"] = {L"b.GIF", L"a.bmp", L"c.txt", L"A2.bmp", L"d.gif.bak"};
  rt::FileList list(L"File1", nullptr, {}, L"*.bmp;*.gif");
  list.SetLister(&folders);
  EXPECT_FALSE(list.SetPath(L"C:\\missing"));
  ASSERT_TRUE(list.SetPath(L"C:\\p"));
  // c.txt and d.gif.bak fall out, the latter because a pattern must match to the end of the name.
  // The order ignores case: by plain character codes A2.bmp would come before a.bmp.
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(0), L"a.bmp");
  EXPECT_EQ(list.List(1), L"A2.bmp");
  EXPECT_EQ(list.List(2), L"b.GIF");
  list.SetPattern(L"*.gif");
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.List(0), L"b.GIF");
  // A new pattern reads the folder again: files written since are listed.
  folders.folders[L"C:\\p"].push_back(L"a.jpg");
  list.SetPattern(L"*.jpg");
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.List(0), L"a.jpg");
}

}  // namespace
