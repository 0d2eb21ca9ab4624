// The file list's folder listing: plain files only, by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "runtime/Controls.h"
#include "runtime/win32/ports/FolderListerWin.h"
#include "scratch_folder.h"

namespace {

using dodo_test::ScratchFolder;

// Takes its list by value, so the caller's stays as listed. The order is by character code, which
// puts L"B.GIF" before L"a.bmp" because 'B' is 66 and 'a' is 97.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class FolderListerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Write(L"a.bmp", "a");
    folder_.Write(L"B.GIF", "b");
    folder_.Write(L"notes.txt", "n");
    // The folder is named like a bitmap, so a listing that went by the ending alone would wrongly
    // include it.
    CreateDirectoryW((folder_ / L"sub.bmp").c_str(), nullptr);
  }
  // Marks a file hidden or system; false where the file system cannot keep it.
  bool Mark(const std::wstring& name, DWORD attribute) {
    const std::wstring path = folder_.Write(name, "x");
    SetFileAttributesW(path.c_str(), attribute);
    // Read back because the mark may not have been kept. INVALID_FILE_ATTRIBUTES has every bit
    // set, so without its own check a failed read would look like a kept mark.
    const DWORD got = GetFileAttributesW(path.c_str());
    return got != INVALID_FILE_ATTRIBUTES && (got & attribute) != 0;
  }
  ScratchFolder folder_;
  rt::win32::FolderListerWin lister_;
};

TEST_F(FolderListerTest, ListsPlainFilesByNameWithoutFolders) {
  std::vector<std::wstring> names;
  ASSERT_TRUE(lister_.List(folder_.Path(), names));
  EXPECT_EQ(Sorted(names), (std::vector<std::wstring>{L"B.GIF", L"a.bmp", L"notes.txt"}));
}

TEST_F(FolderListerTest, AFolderPathEndingInASeparatorListsTheSame) {
  std::vector<std::wstring> names;
  ASSERT_TRUE(lister_.List(folder_.Path() + L"\\", names));
  EXPECT_EQ(Sorted(names), (std::vector<std::wstring>{L"B.GIF", L"a.bmp", L"notes.txt"}));
}

TEST_F(FolderListerTest, HiddenAndSystemFilesAreLeftOut) {
  const bool hidden = Mark(L"hidden.bmp", FILE_ATTRIBUTE_HIDDEN);
  const bool system = Mark(L"system.bmp", FILE_ATTRIBUTE_SYSTEM);
  if (!hidden && !system) GTEST_SKIP() << "SKIPPED: this file system keeps neither the hidden nor the system mark";
  std::vector<std::wstring> names;
  ASSERT_TRUE(lister_.List(folder_.Path(), names));
  EXPECT_EQ(std::count(names.begin(), names.end(), L"hidden.bmp"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), L"system.bmp"), 0);
  // Without this line, a listing that came back empty would satisfy the two counts of zero above.
  EXPECT_EQ(std::count(names.begin(), names.end(), L"a.bmp"), 1);
}

TEST_F(FolderListerTest, AnEmptyFolderListsNothing) {
  ScratchFolder empty;
  // Starts with an entry in it, to show that listing replaces what the vector held instead of
  // adding to it.
  std::vector<std::wstring> names{L"left over"};
  EXPECT_TRUE(lister_.List(empty.Path(), names));
  EXPECT_TRUE(names.empty());
}

TEST_F(FolderListerTest, WhatIsNoFolderCannotBeListed) {
  std::vector<std::wstring> names;
  EXPECT_FALSE(lister_.List(folder_ / L"missing", names));
  EXPECT_FALSE(lister_.List(folder_ / L"a.bmp", names));
  EXPECT_FALSE(lister_.List(L"", names));
  EXPECT_TRUE(names.empty());
}

TEST_F(FolderListerTest, TheFileListKeepsTheFilesOfItsPattern) {
  rt::FileList list(L"File1", nullptr, {}, L"*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle");
  // The lister has to be set before SetPath, which gets the names through it.
  list.SetLister(&lister_);
  ASSERT_TRUE(list.SetPath(folder_.Path()));
  ASSERT_EQ(list.ListCount(), 2);
  // Here a.bmp comes before B.GIF, the reverse of what Sorted gives, so the list orders its
  // entries without regard to case. notes.txt matches no part of the pattern.
  EXPECT_EQ(list.List(0), L"a.bmp");
  EXPECT_EQ(list.List(1), L"B.GIF");
  list.SetPattern(L"*.gif");
  ASSERT_EQ(list.ListCount(), 1);
  EXPECT_EQ(list.List(0), L"B.GIF");
  // A path that cannot be listed is refused, and the list keeps the path it had.
  EXPECT_FALSE(list.SetPath(folder_ / L"missing"));
  EXPECT_EQ(list.Path(), folder_.Path());
}

}  // namespace
