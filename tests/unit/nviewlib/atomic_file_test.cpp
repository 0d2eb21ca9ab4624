// AtomicFile: a target appears complete or not at all, and every failure
// leaves the folder as it was.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AtomicFile.h"
#include "nviewlib_test_folder.h"

namespace {

using nvtest::Entries;
using nvtest::ReadText;
using nvtest::ScratchFolder;
using nvtest::WriteText;
namespace fs = std::filesystem;

// Exercises AtomicFile on real scratch folders: Open creates a temporary file beside the target,
// Write fills it, and Commit puts it in the target's place. Until Commit succeeds the old target
// must stay readable and unchanged, and a failed or abandoned write must leave no temporary file.
// The tests therefore compare the target's bytes and the folder's full list of entries. Two need a
// read-only or a very small file system and are skipped where it can't be mounted.
std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  // The i / 977 term shifts the letters by one every 977 bytes, so the text doesn't simply repeat
  // every 26. At i = 977 the letter is 'y' where the plain sequence would give 'x'. A lost,
  // repeated or swapped block then shows up in the comparison.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 31 + i / 977) % 26);
  return text;
}

// Stops at the first refused write. The last piece may be shorter, and empty text succeeds without
// a call. The piece size must not be 0, or the loop would not advance.
bool WriteInPieces(nv::AtomicFile& file, const std::string& text, std::size_t piece) {
  for (std::size_t at = 0; at < text.size(); at += piece)
    if (!file.Write(text.data() + at, std::min(piece, text.size() - at))) return false;
  return true;
}

TEST(AtomicFile, CommitCreatesTheTargetWithEveryByteAndNothingElse) {
  ScratchFolder folder;
  // Not a multiple of the 65536-byte piece: 45 full pieces and a last one of 50,881 bytes, so a
  // short final write is covered too.
  const std::string text = Pattern(3'000'001);
  nv::AtomicFile file;
  ASSERT_TRUE(file.Open(folder / "out.jpg"));
  ASSERT_TRUE(WriteInPieces(file, text, 65536));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadText(folder / "out.jpg"), text);
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, CommitReplacesAnExistingTarget) {
  ScratchFolder folder;
  // Much longer than the three new bytes, so an overwrite that failed to drop the old tail would
  // be noticed.
  WriteText(folder / "out.jpg", Pattern(100'000));
  nv::AtomicFile file;
  ASSERT_TRUE(file.Open(folder / "out.jpg"));
  ASSERT_TRUE(file.Write("new", 3));
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadText(folder / "out.jpg"), "new");
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, WritesGoToATemporaryFileBesideTheTargetUntilCommit) {
  ScratchFolder folder;
  WriteText(folder / "out.jpg", "old");
  nv::AtomicFile file;
  ASSERT_TRUE(file.Open(folder / "out.jpg"));
  ASSERT_TRUE(file.Write("new picture", 11));
  // Fetched before Commit, because the path is needed afterwards to check that the file is gone.
  const fs::path temp = file.TemporaryPath();
  EXPECT_EQ(temp.parent_path(), folder.Path());
  EXPECT_NE(temp.filename(), "out.jpg");
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(ReadText(folder / "out.jpg"), "old") << "the target is untouched before Commit";
  ASSERT_TRUE(file.Commit());
  EXPECT_FALSE(fs::exists(temp));
}

TEST(AtomicFile, DroppedWithoutCommitLeavesTheTargetAndNoTemporaryFile) {
  ScratchFolder folder;
  WriteText(folder / "out.jpg", "old");
  {
    // Declared in a block of its own so that the destructor has run before the folder is examined.
    nv::AtomicFile file;
    ASSERT_TRUE(file.Open(folder / "out.jpg"));
    ASSERT_TRUE(file.Write("half a pic", 10));
  }
  EXPECT_EQ(ReadText(folder / "out.jpg"), "old");
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, MissingFolderRefusesToOpenAndCreatesNothing) {
  ScratchFolder folder;
  nv::AtomicFile file;
  EXPECT_FALSE(file.Open(folder / "missing" / "out.jpg"));
  // After a failed Open the object must still accept calls and answer false to them, so a caller
  // that checks just Commit learns of the failure.
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(Entries(folder.Path()).empty());
}

TEST(AtomicFile, TargetThatIsAFolderFailsAtCommitAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  fs::create_directories(folder / "out.jpg" / "inside");
  nv::AtomicFile file;
  // Open succeeds although a folder has the target's name; the conflict comes out at Commit.
  ASSERT_TRUE(file.Open(folder / "out.jpg"));
  ASSERT_TRUE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(fs::is_directory(folder / "out.jpg" / "inside"));
  // The writer is still in scope here, so the failed Commit itself must have removed the temporary
  // file, without waiting for the destructor.
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, ReadOnlyFolderRefusesAndKeepsTheOldFile) {
  ScratchFolder folder;
  // The callback writes the old file while the folder can still be written to.
  if (!folder.MakeReadOnly("ro", [](const fs::path& f) { WriteText(f / "out.jpg", "old"); }))
    GTEST_SKIP() << "SKIPPED: a read-only bind mount needs mount privileges";
  nv::AtomicFile file;
  EXPECT_FALSE(file.Open(folder / "ro" / "out.jpg"));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadText(folder / "ro" / "out.jpg"), "old");
  EXPECT_EQ(Entries(folder / "ro"), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, FullDiskFailsAndKeepsTheOldFileWithoutATemporaryOne) {
  ScratchFolder folder;
  const std::string old = Pattern(10'000);
  // The disk holds 64 KiB and already has the 10,000-byte old file on it, so the 1,000,000 bytes
  // written below can't fit.
  if (!folder.MakeTiny("tiny", std::size_t{64} * 1024, [&old](const fs::path& f) { WriteText(f / "out.jpg", old); }))
    GTEST_SKIP() << "SKIPPED: a small tmpfs needs mount privileges";
  nv::AtomicFile file;
  ASSERT_TRUE(file.Open(folder / "tiny" / "out.jpg"));
  const bool written = WriteInPieces(file, Pattern(1'000'000), 4096);
  EXPECT_FALSE(written) << "a write past the end of the disk reports failure";
  // A failed write must also block Commit, or a cut-off picture would replace the good one.
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadText(folder / "tiny" / "out.jpg"), old);
  EXPECT_EQ(Entries(folder / "tiny"), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, TemporaryNamesAreShortAndBesideTheTarget) {
  // The temporary name is built from the two numbers and leaves out the target's name. The last
  // target name has 244 characters; adding the 12 of "~nvl42-0.tmp" to it would make 256, over the
  // usual limit of 255 for a file name.
  const struct {
    std::string target;
    std::string temp;
  } cases[] = {
      {"/pics/cat.jpg", "/pics/~nvl42-0.tmp"},
      {"cat.jpg", "~nvl42-0.tmp"},
      {"/a/b/" + std::string(240, 'n') + ".jpg", "/a/b/~nvl42-0.tmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(nv::TemporaryNameBeside(c.target, 42, 0).string(), c.temp);
  // Changing either number alone has to change the name.
  EXPECT_NE(nv::TemporaryNameBeside("/p/x.jpg", 42, 1), nv::TemporaryNameBeside("/p/x.jpg", 42, 2));
  EXPECT_NE(nv::TemporaryNameBeside("/p/x.jpg", 42, 1), nv::TemporaryNameBeside("/p/x.jpg", 43, 1));
}

TEST(AtomicFile, NeverReusesAFileAlreadyAtATemporaryName) {
  // Two open writers in one folder get two different temporary files, and
  // each one's bytes reach its own target.
  ScratchFolder folder;
  nv::AtomicFile first, second;
  ASSERT_TRUE(first.Open(folder / "a.jpg"));
  ASSERT_TRUE(second.Open(folder / "b.jpg"));
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_TRUE(first.Write("first", 5));
  ASSERT_TRUE(second.Write("second", 6));
  // Committed in the reverse of the opening order, so neither writer can rely on the other having
  // finished.
  ASSERT_TRUE(second.Commit());
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(ReadText(folder / "a.jpg"), "first");
  EXPECT_EQ(ReadText(folder / "b.jpg"), "second");
}

}  // namespace
