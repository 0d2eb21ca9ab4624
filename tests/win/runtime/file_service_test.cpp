// The file probes, deletion and temporary names, on Wine's file system.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/win32/ports/FileServiceWin.h"
#include "runtime/win32/ports/SystemText.h"
#include "scratch_folder.h"

namespace {

using dodo_test::Exists;
using dodo_test::ReadAll;
using dodo_test::ScratchFolder;

// The Unix path Wine maps a Windows path to; "" outside Wine.
std::string UnixPath(const std::wstring& path) {
  using Function = char*(__cdecl*)(const wchar_t*);
  // Wine's kernel32 exports this function and Windows' own does not, so a null result means the
  // test runs outside Wine. The cast goes through a plain function pointer type because compilers
  // may warn about a direct cast between unlike function types.
  const auto function = reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  if (function == nullptr) return {};
  char* name = function(path.c_str());
  if (name == nullptr) return {};
  // Copied before the buffer is freed. Wine allocates the name on the process heap and leaves it
  // to the caller to release.
  std::string unix(name);
  HeapFree(GetProcessHeap(), 0, name);
  return unix;
}

// Runs a Linux shell command, which Wine starts like any program, and waits
// for it: Wine does not wait for a Linux process, so the command leaves a
// mark file when it is done.
bool RunUnix(const std::string& command, const std::wstring& markBeside) {
  const std::wstring mark = markBeside + L".done";
  // The command stands inside double quotes, so it must contain none itself; callers put paths in
  // single quotes. The semicolon runs touch even when the command fails, so the mark tells that
  // the command has ended, not that it succeeded.
  std::wstring line = L"Z:\\bin\\sh -c \"" + std::wstring(command.begin(), command.end()) + L"; touch '" + [&] {
    const std::string unix = UnixPath(mark);
    return std::wstring(unix.begin(), unix.end());
  }() + L"'\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write to the command line it is given, so it needs the string's own
  // writable buffer.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // Closing the handles does not end the process; it only gives up this program's hold on it.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Up to 200 rounds of 25 ms, so about five seconds.
  for (int i = 0; i < 200 && GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(25);
  // The delete clears the mark for the next run and also gives the result: it fails if the mark
  // never appeared.
  return DeleteFileW(mark.c_str()) != FALSE;
}

// A symbolic link made on the Linux side, by Linux's own ln.
bool MakeUnixLink(const std::wstring& target, const std::wstring& link) {
  const std::string from = UnixPath(target), to = UnixPath(link);
  // Outside Wine both paths are empty, and the checks then stop before any shell is started. The
  // link's own name serves for the mark, so the mark lies next to the link.
  return !from.empty() && !to.empty() && RunUnix("ln -s '" + from + "' '" + to + "'", link);
}

// Holds the service and the folder it works on, new for each test. The link tests derive from it
// and add a second folder.
class FileServiceTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  rt::win32::FileServiceWin files_;
};

using Holds = rt::FileService::Holds;
using Creation = rt::FileService::Creation;

TEST_F(FileServiceTest, ProbeTellsWhatStandsUnderTheNameAndCreatesNothing) {
  const std::wstring missing = folder_ / L"cat.jpg";
  const std::wstring empty = folder_.Write(L"empty.jpg", "");
  const std::wstring full = folder_.Write(L"full.jpg", "JPEG data");
  // A folder with a picture's name, to show that the probe goes by what stands there and not by
  // the extension.
  CreateDirectoryW((folder_ / L"folder.jpg").c_str(), nullptr);
  std::wstring reason;
  // A free name is an answer, not a failure: the optional holds Nothing. Only a probe that could
  // not find out returns an empty optional, which would compare unequal here.
  EXPECT_EQ(files_.Probe(missing, reason), Holds::Nothing) << std::string(reason.begin(), reason.end());
  EXPECT_FALSE(Exists(missing));
  EXPECT_EQ(files_.Probe(empty, reason), Holds::EmptyFile);
  EXPECT_EQ(files_.Probe(full, reason), Holds::FileWithContent);
  EXPECT_EQ(ReadAll(full), "JPEG data");
  EXPECT_EQ(files_.Probe(folder_ / L"folder.jpg", reason), Holds::SomethingElse);
}

TEST_F(FileServiceTest, ProbeOfAFileHeldWithoutSharingFailsWithTheSystemsReason) {
  const std::wstring path = folder_.Write(L"held.jpg", "held");
  // Opened without any sharing, so the probe's own access is refused until the handle is closed.
  const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::wstring reason;
  const auto holds = files_.Probe(path, reason);
  // Released before the checks, since ReadAll has to open the same file.
  CloseHandle(held);
  EXPECT_FALSE(holds.has_value());
  EXPECT_EQ(reason, rt::win32::SystemErrorText(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadAll(path), "held");
}

TEST_F(FileServiceTest, ProbeInAMissingFolderFailsAndCreatesNothing) {
  const std::wstring path = folder_ / L"no such folder\\cat.jpg";
  std::wstring reason;
  // Unlike a missing file in an existing folder, which is Nothing, a missing folder makes the
  // probe fail.
  EXPECT_FALSE(files_.Probe(path, reason).has_value());
  EXPECT_EQ(reason, rt::win32::SystemErrorText(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(files_.CreateNew(path, reason), Creation::Failed);
  EXPECT_FALSE(Exists(folder_ / L"no such folder"));
}

TEST_F(FileServiceTest, ProbeOfANameWithAZeroInsideFailsWithoutTouchingTheShorterName) {
  const std::wstring shorter = folder_ / L"cat";
  std::wstring reason;
  EXPECT_FALSE(files_.Probe(shorter + std::wstring(1, L'\0') + L".jpg", reason).has_value());
  EXPECT_FALSE(reason.empty());
  // Creation must refuse the name too. Cut off at the zero, it would make a file called "cat".
  EXPECT_EQ(files_.CreateNew(shorter + std::wstring(1, L'\0') + L".jpg", reason), Creation::Failed);
  EXPECT_FALSE(Exists(shorter));
}

// Two programs asking for one numbered name: only one gets it, and an empty
// file of that name is taken, not reused.
TEST_F(FileServiceTest, CreateNewMakesAnEmptyFileOnlyWhereNothingStands) {
  const std::wstring path = folder_ / L"cat_2.jpg";
  std::wstring reason;
  EXPECT_EQ(files_.CreateNew(path, reason), Creation::Created);
  EXPECT_EQ(files_.Length(path), 0);
  // The file in the way is the empty one from the first call, so being empty does not make a name
  // free.
  EXPECT_EQ(files_.CreateNew(path, reason), Creation::Taken);
  EXPECT_EQ(files_.CreateNew(folder_.Write(L"cat_3.jpg", "data"), reason), Creation::Taken);
  EXPECT_EQ(ReadAll(folder_ / L"cat_3.jpg"), "data");
}

TEST_F(FileServiceTest, SameBytesComparesContent) {
  // Each file but d has 100001 bytes. c differs from a only in the last one, so comparing sizes or
  // just the beginning would not be enough, and d is a without its last byte.
  const std::wstring a = folder_.Write(L"a.dll", std::string(100000, 'x') + "1");
  const std::wstring b = folder_.Write(L"b.dll", std::string(100000, 'x') + "1");
  const std::wstring c = folder_.Write(L"c.dll", std::string(100000, 'x') + "2");
  const std::wstring d = folder_.Write(L"d.dll", std::string(100000, 'x'));
  EXPECT_TRUE(files_.SameBytes(a, b));
  EXPECT_FALSE(files_.SameBytes(a, c));
  EXPECT_FALSE(files_.SameBytes(a, d));
  EXPECT_FALSE(files_.SameBytes(a, folder_ / L"missing.dll"));
}

TEST_F(FileServiceTest, CanWriteAtRefusesWhatNoWriteCanUse) {
  CreateDirectoryW((folder_ / L"folder.jpg").c_str(), nullptr);
  EXPECT_TRUE(files_.CanWriteAt(folder_ / L"cat.jpg"));
  // An existing file may be written over, so it does not count as an obstacle.
  EXPECT_TRUE(files_.CanWriteAt(folder_.Write(L"old.jpg", "x")));
  EXPECT_FALSE(files_.CanWriteAt(folder_ / L"folder.jpg"));
  EXPECT_FALSE(files_.CanWriteAt(folder_ / L"no such folder\\cat.jpg"));
  EXPECT_FALSE(files_.CanWriteAt(L""));
  WIN32_FIND_DATAW entry{};
  int count = 0;
  const HANDLE find = FindFirstFileW((folder_ / L"*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      // The listing includes the entries "." and "..", which must not be counted.
      if (entry.cFileName[0] != L'.') ++count;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  // The two are folder.jpg and old.jpg. A cat.jpg left over from the first check would make it
  // three.
  EXPECT_EQ(count, 2) << "the trial file is gone";
}

// Links named like an output, made from the Linux side: under Wine they
// look like plain files (or like nothing, when they lead nowhere), and
// writing, creating or deleting through them acts outside the folder.
class FileServiceLinkTest : public FileServiceTest {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, so the link tests do not fail where
    // links cannot be made.
    if (UnixPath(folder_.Path()).empty()) GTEST_SKIP() << "not under Wine: no Unix links to make";
  }
  // The links go on the Linux side too: a Windows delete would act through them.
  void TearDown() override { RunUnix("rm -rf '" + UnixPath(folder_.Path()) + "'/*", outside_ / L"cleaned"); }
  // Holds the link targets, apart from folder_, so that anything done through a link shows up
  // here. TearDown runs before the members are destroyed, so it removes the links before either
  // folder object goes.
  ScratchFolder outside_;
};

TEST_F(FileServiceLinkTest, ALinkIsTakenAndNeverActedThrough) {
  struct Case {
    const char* name;
    const char* targetBytes;  // nullptr: the link leads nowhere
  };
  const Case cases[] = {{"to a file with content", "precious"}, {"to an empty file", ""}, {"to nothing", nullptr}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring target = outside_ / (L"target" + std::to_wstring(n) + L".jpg");
    // For the null case no file is written, which leaves the link pointing at a name that does not
    // exist.
    if (c.targetBytes != nullptr) outside_.Write(L"target" + std::to_wstring(n) + L".jpg", c.targetBytes);
    // The number goes up only here, after the target's name was built from it, so cat0.jpg leads
    // to target0.jpg, cat1.jpg to target1.jpg and so on.
    const std::wstring link = folder_ / (L"cat" + std::to_wstring(n++) + L".jpg");
    ASSERT_TRUE(MakeUnixLink(target, link)) << "ln -s failed";
    std::wstring reason;
    // The link itself is reported, whatever it leads to; following it would give FileWithContent,
    // EmptyFile or Nothing for the three cases.
    EXPECT_EQ(files_.Probe(link, reason), Holds::SomethingElse) << std::string(reason.begin(), reason.end());
    // Even a link that leads nowhere occupies its name. Creating through it would make the target
    // file in the other folder.
    EXPECT_EQ(files_.CreateNew(link, reason), Creation::Taken);
    EXPECT_FALSE(files_.Delete(link));
    if (c.targetBytes != nullptr) {
      EXPECT_TRUE(Exists(target)) << "deleted through the link";
      EXPECT_EQ(ReadAll(target), c.targetBytes);
    } else {
      EXPECT_FALSE(Exists(target)) << "created through the link";
    }
  }
}

TEST_F(FileServiceLinkTest, AFileInALinkedFolderIsAPlainFile) {
  outside_.Write(L"cat.jpg", "data");
  const std::wstring linkedFolder = folder_ / L"linked";
  ASSERT_TRUE(MakeUnixLink(outside_.Path(), linkedFolder));
  std::wstring reason;
  // Only a link in the last part of the path counts as something else; one further up is followed
  // like any folder.
  EXPECT_EQ(files_.Probe(linkedFolder + L"\\cat.jpg", reason), Holds::FileWithContent);
  EXPECT_EQ(files_.Probe(linkedFolder + L"\\dog.jpg", reason), Holds::Nothing);
  // Deleting is allowed here for the same reason: the file's own name is not a link.
  EXPECT_TRUE(files_.Delete(linkedFolder + L"\\cat.jpg"));
}

TEST_F(FileServiceTest, LengthNeverCreatesAndKnowsNoFolders) {
  EXPECT_FALSE(files_.Length(folder_ / L"missing.jpg").has_value());
  EXPECT_FALSE(Exists(folder_ / L"missing.jpg"));
  // A folder gives no value rather than a length of 0, which would look like an empty file.
  EXPECT_FALSE(files_.Length(folder_.Path()).has_value());
  EXPECT_EQ(files_.Length(folder_.Write(L"five.bin", "12345")), 5);
}

TEST_F(FileServiceTest, DeleteRemovesAFileAndReportsAMissingOne) {
  const std::wstring path = folder_.Write(L"a.jpg", "x");
  EXPECT_TRUE(files_.Delete(path));
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(files_.Delete(path));
}

TEST_F(FileServiceTest, TemporaryNamesAreNewReservedAndCarryTheExtension) {
  const std::wstring first = files_.UniqueTempPath(L".bmp");
  const std::wstring second = files_.UniqueTempPath(L".bmp");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  for (const std::wstring& path : {first, second}) {
    EXPECT_EQ(path.substr(path.size() - 4), L".bmp");
    // The length is 0 and not missing, so the file was really created and no other caller can be
    // given the name meanwhile.
    EXPECT_EQ(files_.Length(path), 0) << "the name is reserved by an empty file";
    files_.Delete(path);
  }
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  // Matches only at position 0, so the temporary folder must be the beginning of the path.
  EXPECT_EQ(first.rfind(temp, 0), 0u) << "in the temporary folder";
  const std::wstring bare = files_.UniqueTempPath(L"bmp");
  EXPECT_EQ(bare.substr(bare.size() - 4), L".bmp");
  files_.Delete(bare);
}

TEST_F(FileServiceTest, SameFileKnowsOneFileByAnyOfItsNames) {
  const std::wstring path = folder_.Write(L"NViewLib.dll", "library");
  const std::wstring other = folder_.Write(L"other.dll", "library");
  std::wstring upper = path;
  // Changes the case of the folders as well as the file name, so the whole path is spelled
  // differently.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  EXPECT_TRUE(files_.SameFile(path, path));
  EXPECT_TRUE(files_.SameFile(path, folder_ / L".\\NViewLib.dll"));
  EXPECT_TRUE(files_.SameFile(path, upper));
  EXPECT_FALSE(files_.SameFile(path, other));
  EXPECT_FALSE(files_.SameFile(path, folder_ / L"missing.dll"));
  // Two equal names of a missing file are still not the same file, as there is nothing to
  // identify.
  EXPECT_FALSE(files_.SameFile(folder_ / L"missing.dll", folder_ / L"missing.dll"));
}

TEST_F(FileServiceTest, FolderExistsOnlyForFolders) {
  EXPECT_TRUE(files_.FolderExists(folder_.Path()));
  // A closing backslash makes no difference to the answer.
  EXPECT_TRUE(files_.FolderExists(folder_.Path() + L"\\"));
  EXPECT_FALSE(files_.FolderExists(folder_.Write(L"file.txt", "x")));
  EXPECT_FALSE(files_.FolderExists(folder_ / L"missing"));
  EXPECT_FALSE(files_.FolderExists(L""));
}

}  // namespace
