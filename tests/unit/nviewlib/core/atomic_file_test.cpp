// AtomicFile: a target appears complete or not at all, and every failure
// leaves the folder as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>

#include "AtomicFile.h"
#include "Library.h"
#include "MemoryCanvas.h"
#include "nviewlib_test_folder.h"
#include "picture_fixtures.h"

namespace {

using nvtest::Entries;
using nvtest::ReadText;
using nvtest::ScratchFolder;
using nvtest::WriteText;
namespace fs = std::filesystem;

std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  // Each byte moves on 5 letters (31 mod 26) and one more after every 977 bytes: bytes 0, 1 and 2
  // are a, f and k, and byte 977 is y where the plain step would give x. The text repeats only
  // after 26 * 977 = 25402 bytes, so a lost, doubled or swapped block of 64 KiB shows in a
  // comparison.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 31 + i / 977) % 26);
  return text;
}

// Stops at the first refused write, so false means that the rest of the text was never offered.
// `piece` must be above 0, or `at` would never advance. An empty text gives true without a call to
// Write.
bool WriteInPieces(nv::AtomicFile& file, const std::string& text, std::size_t piece) {
  for (std::size_t at = 0; at < text.size(); at += piece)
    if (!file.Write(text.data() + at, std::min(piece, text.size() - at))) return false;
  return true;
}

TEST(AtomicFile, CommitCreatesTheTargetWithEveryByteAndNothingElse) {
  ScratchFolder folder;
  // One byte over a round size, so that the pieces do not come out even: 45 pieces of 65536 bytes
  // and a last one of 50881.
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
  // The old file is far longer than the new one. Were it overwritten in place, its tail would
  // follow the three new bytes and the comparison below would fail.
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
  // Fetched while the file is open, so that the same path can be looked for again after Commit.
  const fs::path temp = file.TemporaryPath();
  // A rename replaces a file in one step only within one file system, and a temporary file in the
  // target's own folder keeps to that.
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
    // The inner block ends the writer's life before the checks, so the cleanup they see is the
    // destructor's work.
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
  // After a refused Open the object has no file, and both later calls must report that by
  // returning false.
  EXPECT_FALSE(file.Write("x", 1));
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(Entries(folder.Path()).empty());
}

// A folder under the target's name is found before a byte is written, and
// one that comes while the file is written fails the commit; either way it
// is said, the folder stays and no temporary file is left.
TEST(AtomicFile, TargetThatIsAFolderFailsSaysSoAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  // The folder is not empty, so the checks below also show that its contents survive the refusal.
  fs::create_directories(folder / "out.jpg" / "inside");
  nv::AtomicFile file;
  EXPECT_FALSE(file.Open(folder / "out.jpg"));
  EXPECT_EQ(file.Failure(), nv::Status::FolderInTheWay);
  EXPECT_TRUE(fs::is_directory(folder / "out.jpg" / "inside"));
  EXPECT_EQ(Entries(folder.Path()), std::set<std::string>{"out.jpg"});

  // The same object is used again: a refused Open must leave it fit for another target.
  ASSERT_TRUE(file.Open(folder / "late.jpg"));
  ASSERT_TRUE(file.Write("x", 1));
  // Made after Open has already looked at the name, so only Commit can meet this folder.
  fs::create_directories(folder / "late.jpg" / "inside");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.Failure(), nv::Status::FolderInTheWay);
  EXPECT_TRUE(fs::is_directory(folder / "late.jpg" / "inside"));
  EXPECT_EQ(Entries(folder.Path()), (std::set<std::string>{"out.jpg", "late.jpg"}));
}

TEST(AtomicFile, ReadOnlyFolderRefusesAndKeepsTheOldFile) {
  ScratchFolder folder;
  // The callback puts the old file in place, which has to happen while the folder can still be
  // written. A mount is used because permission bits alone do not stop a test that runs as root.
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
  // The old file leaves at most 65536 - 10000 = 55536 bytes free, far less than the 1,000,000
  // written below, while Open still has room to create its file.
  if (!folder.MakeTiny("tiny", std::size_t{64} * 1024, [&old](const fs::path& f) { WriteText(f / "out.jpg", old); }))
    GTEST_SKIP() << "SKIPPED: a small tmpfs needs mount privileges";
  nv::AtomicFile file;
  ASSERT_TRUE(file.Open(folder / "tiny" / "out.jpg"));
  const bool written = WriteInPieces(file, Pattern(1'000'000), 4096);
  EXPECT_FALSE(written) << "a write past the end of the disk reports failure";
  // Commit must remember the failed write. If it went ahead, a cut file would replace the whole
  // old one.
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(ReadText(folder / "tiny" / "out.jpg"), old);
  EXPECT_EQ(Entries(folder / "tiny"), std::set<std::string>{"out.jpg"});
}

TEST(AtomicFile, TemporaryNamesAreShortAndBesideTheTarget) {
  // The name is built from the two numbers alone and takes nothing from the target's file name.
  // The 244 characters of the last case therefore cannot push it past a file system's name limit.
  // A target without a folder gives a bare name.
  const struct {
    std::string target;
    std::string temp;
  } cases[] = {
      {"/pics/cat.jpg", "/pics/~nvl42-0.tmp"},
      {"cat.jpg", "~nvl42-0.tmp"},
      {"/a/b/" + std::string(240, 'n') + ".jpg", "/a/b/~nvl42-0.tmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(nv::TemporaryNameBeside(c.target, 42, 0).string(), c.temp);
  // Each of the two numbers must tell names apart by itself: first the last one differs, then the
  // one before it.
  EXPECT_NE(nv::TemporaryNameBeside("/p/x.jpg", 42, 1), nv::TemporaryNameBeside("/p/x.jpg", 42, 2));
  EXPECT_NE(nv::TemporaryNameBeside("/p/x.jpg", 42, 1), nv::TemporaryNameBeside("/p/x.jpg", 43, 1));
}

TEST(AtomicFile, NeverReusesAFileAlreadyAtATemporaryName) {
  // Two open writers in one folder get two different temporary files, and
  // each one's bytes reach its own target.
  ScratchFolder folder;
  // Both are open at once and are committed in the reverse order, so neither may depend on the
  // other having finished.
  nv::AtomicFile first, second;
  ASSERT_TRUE(first.Open(folder / "a.jpg"));
  ASSERT_TRUE(second.Open(folder / "b.jpg"));
  EXPECT_NE(first.TemporaryPath(), second.TemporaryPath());
  ASSERT_TRUE(first.Write("first", 5));
  ASSERT_TRUE(second.Write("second", 6));
  ASSERT_TRUE(second.Commit());
  ASSERT_TRUE(first.Commit());
  EXPECT_EQ(ReadText(folder / "a.jpg"), "first");
  EXPECT_EQ(ReadText(folder / "b.jpg"), "second");
}

TEST(AtomicFile, OnlyItsOwnTemporaryNamesAreTakenForOrphans) {
  // The whole name has to fit: "~nvl" in lower case, digits, a dash, digits, ".tmp". A missing
  // number, a stray letter or a further extension rules it out. Cleanup deletes files by this
  // test, so a looser match would reach a user's files.
  const struct {
    const char* name;
    bool ours;
  } cases[] = {{"~nvl42-0.tmp", true}, {"~nvl4000000-17.tmp", true}, {"~nvl42-.tmp", false},
               {"~nvl-0.tmp", false},  {"~nvl42-0.tmp.jpg", false},  {"~nvl42-0x.tmp", false},
               {"nvl42-0.tmp", false}, {"~NVL42-0.tmp", false},      {"holiday.tmp", false}};
  for (const auto& c : cases) EXPECT_EQ(nv::IsTemporaryName(c.name), c.ours) << c.name;
}

// What a save killed in the middle leaves: the start of a JPEG file.
std::string JpegStart(std::size_t size) { return "\xFF\xD8\xFF\xE0" + Pattern(size); }

// Makes `path` look as old as a file a killed save left an hour ago.
void AgeFile(const fs::path& path) {
  // Call it after the last write to the file, since a write sets the time to now again. This
  // overload throws when the file does not exist.
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Of the seven entries ending in ".tmp", two must go and five must stay. Each survivor fails a
// different condition: its contents, its length, a lock held on it, its name, or being a link.
TEST(AtomicFile, TheFirstSaveIntoAFolderRemovesWhatKilledSavesLeft) {
  ScratchFolder folder;
  // Left by a killed save: nobody holds it.
  WriteText(folder / "~nvl31337-0.tmp", JpegStart(5000));
  AgeFile(folder / "~nvl31337-0.tmp");
  // Killed before its first write.
  WriteText(folder / "~nvl31340-0.tmp", "");
  AgeFile(folder / "~nvl31340-0.tmp");
  // A user's files that merely have such names.
  WriteText(folder / "~nvl2024-12.tmp", "notes of 2024");
  AgeFile(folder / "~nvl2024-12.tmp");
  // Two bytes agree with the start of a JPEG file but are too few to prove one, so the file stays,
  // although the empty one above goes.
  WriteText(folder / "~nvl7-1.tmp", "\xFF\xD8");
  AgeFile(folder / "~nvl7-1.tmp");
  // A save running in another process holds its temporary file locked.
  WriteText(folder / "~nvl31338-0.tmp", JpegStart(13));
  AgeFile(folder / "~nvl31338-0.tmp");
  // A flock belongs to the open file description, not to the process. This separate descriptor
  // therefore conflicts with the library's own attempt just as another process would, and it must
  // stay open until the save is checked.
  const int running = ::open((folder / "~nvl31338-0.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  // Not ours, and a link of our name that points elsewhere.
  WriteText(folder / "holiday.tmp", "the user's");
  AgeFile(folder / "holiday.tmp");
  fs::create_directories(folder / "outside");
  WriteText(folder / "outside" / "keep.txt", "outside");
  // Following the link would judge or remove keep.txt instead, which is why both the link and that
  // file's text are checked after the save.
  fs::create_symlink(folder / "outside" / "keep.txt", folder / "~nvl31339-0.tmp");

  nv::Library library(nv::MakeMemoryCanvas);
  const nvtest::Bytes bitmap = nvtest::Bmp(4, 4);
  WriteText(folder / "in.bmp", std::string(bitmap.begin(), bitmap.end()));
  ASSERT_EQ(library.Load(folder / "in.bmp"), nv::Status::Ok);
  ASSERT_EQ(library.SaveAsJpeg(85, folder / "out.jpg"), nv::Status::Ok);
  EXPECT_EQ(Entries(folder.Path()),
            (std::set<std::string>{"in.bmp", "out.jpg", "~nvl31338-0.tmp", "holiday.tmp", "~nvl31339-0.tmp", "outside",
                                   "~nvl2024-12.tmp", "~nvl7-1.tmp"}));
  EXPECT_EQ(ReadText(folder / "~nvl2024-12.tmp"), "notes of 2024");
  EXPECT_EQ(ReadText(folder / "outside" / "keep.txt"), "outside");
  ::close(running);

  // A save that ends now leaves the running one's file once that one is let go.
  EXPECT_EQ(nv::AtomicFile::RemoveOrphansIn(folder.Path()), 1);
  // Closing the descriptor dropped the lock, so this file became an orphan. The count of 1 shows
  // that the other survivors were passed over once more.
  EXPECT_FALSE(fs::exists(folder / "~nvl31338-0.tmp"));
}

TEST(AtomicFile, ASaveKilledWhileWritingLeavesAFileTheNextOneRemoves) {
  ScratchFolder folder;
  // The child has a process of its own to die in. It reports through its exit code, because a
  // failed assertion there would not reach the parent's test run.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The save dies as under kill -9: no destructor runs.
    nv::AtomicFile file;
    // The 22 bytes are the four of the JPEG start and 18 of text. The space after \xE0 also ends
    // the escape, which would otherwise take in any hex digits that follow.
    if (!file.Open(folder / "out.jpg") || !file.Write("\xFF\xD8\xFF\xE0 part of a picture", 22)) ::_exit(1);
    ::_exit(0);
  }
  int status = 0;
  // Wait first: until the child has ended, it may still be writing and its descriptors are open.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The name carries numbers the test does not know beforehand, so it is read from the folder,
  // where it must be the only entry.
  const std::set<std::string> left = Entries(folder.Path());
  ASSERT_EQ(left.size(), 1u);
  const std::string orphan = *left.begin();
  ASSERT_TRUE(nv::IsTemporaryName(orphan)) << orphan;
  AgeFile(folder / orphan);

  EXPECT_EQ(nv::AtomicFile::RemoveOrphansIn(folder.Path()), 1);
  EXPECT_TRUE(Entries(folder.Path()).empty());
}

}  // namespace
