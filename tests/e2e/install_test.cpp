// "Save and Install" and "Uninstall": the Explorer verbs, the two quality
// settings and the library's place in the system folder.
#include <objbase.h>
#include <shellapi.h>

#include "program_test.h"

namespace e2e {
namespace {

// Extensions with a file class get the verb under the class; the others
// under SystemFileAssociations, where Explorer looks for verbs by extension.
const std::pair<const char*, const char*> kFileClasses[] = {
    {".gif", "giffile"}, {".jpg", "jpegfile"}, {".bmp", "Paint.Picture"}, {".dib", "Paint.Picture"}};
const char* const kVerbKeys[] = {
    "giffile\\shell\\Convert to jpeg\\Command",
    "jpegfile\\shell\\Convert to jpeg\\Command",
    "Paint.Picture\\shell\\Convert to jpeg\\Command",
    "SystemFileAssociations\\.tga\\shell\\Convert to jpeg\\Command",
    "SystemFileAssociations\\.pcx\\shell\\Convert to jpeg\\Command",
    "SystemFileAssociations\\.rle\\shell\\Convert to jpeg\\Command",
};
constexpr const char* kFolderVerbKey = "Directory\\shell\\Batch Convert to jpeg\\command";
// Trees that install writes into and uninstall must leave as they were.
const char* const kWatchedTrees[] = {"giffile",
                                     "jpegfile",
                                     "Paint.Picture",
                                     "SystemFileAssociations",
                                     "Directory\\shell",
                                     ".gif",
                                     ".jpg",
                                     ".bmp",
                                     ".dib",
                                     ".tga",
                                     ".pcx",
                                     ".rle"};

// Starts each test from a registry in which the extensions have their file classes and other
// programs' verbs already exist, so that uninstall has something to spare. The tests then drive
// the real window and compare registry text and library bytes.
class InstallTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // asked for here before anything is written to the registry.
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [extension, fileClass] : kFileClasses) {
      // The empty value name is the key's default value, where Windows looks up the class of an
      // extension.
      ASSERT_TRUE(WriteString(HKEY_CLASSES_ROOT, extension, "", fileClass));
    }
    // Other programs' verbs, which uninstall must leave alone.
    const char* const otherVerbs[] = {"giffile\\shell\\open\\command",
                                      "jpegfile\\shell\\edit\\command",
                                      "Paint.Picture\\shell\\printto\\command",
                                      "SystemFileAssociations\\.tga\\shell\\view\\command",
                                      "SystemFileAssociations\\.pcx\\shell\\view\\command",
                                      "SystemFileAssociations\\.rle\\shell\\view\\command",
                                      "Directory\\shell\\Find in pictures\\command"};
    // These verbs sit under the same shell keys as the installed ones, so an uninstall that
    // deleted a whole shell key would change WatchedRegistry().
    for (const char* key : otherVerbs) ASSERT_TRUE(WriteString(HKEY_CLASSES_ROOT, key, "", "other.exe \"%1\""));
  }

  // One text for all watched trees, taken in a fixed order, so that two calls can be compared with
  // ==. Take the first after SetUp has written its keys and before the click under test.
  static std::string WatchedRegistry() {
    std::string all;
    for (const char* tree : kWatchedTrees) all += Snapshot(HKEY_CLASSES_ROOT, tree);
    return all;
  }

  // The program's path in quotes, so that a folder with blanks works.
  std::string FileVerbText() const { return Quoted(ProgramFolder() + L"\\dodozuzado.exe") + " /%1"; }
  // Unlike the file verb, this one names the program without .exe and passes "?", which selects a
  // batch, where "/" selects a single file. For a program in C:\my apps the text is "C:\my
  // apps\dodozuzado" ?%1, quotes included, and it is compared exactly.
  std::string FolderVerbText() const { return Quoted(ProgramFolder() + L"\\dodozuzado") + " ?%1"; }
  static std::string Quoted(const std::wstring& path) {
    std::string text(1, '"');
    text += Narrow(path);
    text += '"';
    return text;
  }

  // Uses EXPECT throughout, so one run reports every key that is wrong instead of stopping at the
  // first.
  void ExpectVerbsInstalled() {
    for (const char* key : kVerbKeys) {
      RegistryValue verb = ReadValue(HKEY_CLASSES_ROOT, key, "");
      EXPECT_TRUE(verb.present) << key << " was not written";
      EXPECT_EQ(verb.type, static_cast<DWORD>(REG_SZ)) << key;
      EXPECT_EQ(verb.text, FileVerbText()) << key;
    }
    RegistryValue folderVerb = ReadValue(HKEY_CLASSES_ROOT, kFolderVerbKey, "");
    EXPECT_TRUE(folderVerb.present) << kFolderVerbKey << " was not written";
    EXPECT_EQ(folderVerb.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(folderVerb.text, FolderVerbText());
  }

  // The library leaves the program folder for the system folder; the move
  // runs on its own, so it is waited for.
  bool WaitForLibraryMoved() {
    return WaitUntil(
        [&] {
          // The file's presence alone proves little:
          // InstallReplacesADifferentLibraryInTheSystemFolder puts an older one there beforehand.
          // Only the built library's bytes, together with the source being gone, show that the
          // move is complete. The comparison comes last, so the files are read only once both
          // other conditions hold.
          return FileExists(SystemLibrary()) && !FileExists(JoinPath(ProgramFolder(), L"NViewLib.dll")) &&
                 ReadBytes(SystemLibrary()) == ReadBytes(BuiltLibrary());
        },
        kExitTimeoutMs);
  }
};

TEST_F(InstallTest, SaveAndInstallWritesVerbsSettingsAndMovesTheLibrary) {
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  HWND quality = QualityBox(window);
  ASSERT_TRUE(quality);
  ASSERT_TRUE(SetTextOf(quality, L"42"));
  ASSERT_TRUE(ClickAndWait(Control(window, L"Use this as Default"), 5000));
  HWND install = Control(window, L"Save and Install");
  ASSERT_TRUE(install);
  ASSERT_TRUE(ClickAndWait(install, 30000));

  // Needs no waiting, unlike the library below: ClickAndWait returns only after the button's
  // handler has returned.
  ExpectVerbsInstalled();
  // Written by the install itself, before the window closes.
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kSettingsKey, "DefaultQuality").text, "1");
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kSettingsKey, "LastQualityUsed").text, "42");
  EXPECT_TRUE(WaitForLibraryMoved()) << "NViewLib.dll was not moved to " << Narrow(SystemLibrary());
  EXPECT_TRUE(IsShown(window)) << "install closed the window";
  ASSERT_TRUE(CloseAndWait(window));
  // front() on an empty vector would be undefined, but the streamed message is evaluated only when
  // the expectation fails, and then there is at least one entry.
  EXPECT_TRUE(messagesSeen_.empty()) << "install showed a message: " << Narrow(messagesSeen_.front());
}

TEST_F(InstallTest, SecondInstallDeletesTheCopyBesideTheProgram) {
  CopyProgram(true);
  // The system folder already holds the very same bytes, so there is nothing to replace and only
  // the copy beside the program has to go. That is why this test waits for that file alone and not
  // for WaitForLibraryMoved().
  ASSERT_TRUE(CopyFileTo(BuiltLibrary(), SystemLibrary()));
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  ASSERT_TRUE(ClickAndWait(Control(window, L"Save and Install"), 30000));

  EXPECT_TRUE(WaitUntil([&] { return !FileExists(JoinPath(ProgramFolder(), L"NViewLib.dll")); }, kExitTimeoutMs))
      << "the copy beside the program is still there";
  EXPECT_EQ(ReadBytes(SystemLibrary()), ReadBytes(BuiltLibrary())) << "the system folder's library was changed";
  ExpectVerbsInstalled();
  ASSERT_TRUE(CloseAndWait(window));
}

// A library in the system folder that differs from the one beside the
// program (an older release) is replaced by it, by the same hidden move.
TEST_F(InstallTest, InstallReplacesADifferentLibraryInTheSystemFolder) {
  CopyProgram(true);
  // Spells "MZ an older library", 19 bytes, which cannot equal the built library.
  const std::vector<std::uint8_t> older = {'M', 'Z', ' ', 'a', 'n', ' ', 'o', 'l', 'd', 'e',
                                           'r', ' ', 'l', 'i', 'b', 'r', 'a', 'r', 'y'};
  ASSERT_TRUE(WriteBytes(SystemLibrary(), older));
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  ASSERT_TRUE(ClickAndWait(Control(window, L"Save and Install"), 30000));

  EXPECT_TRUE(WaitForLibraryMoved()) << "the older library in " << Narrow(SystemLibrary()) << " was not replaced";
  ExpectVerbsInstalled();
  ASSERT_TRUE(CloseAndWait(window));
  EXPECT_TRUE(messagesSeen_.empty()) << "install showed a message: " << Narrow(messagesSeen_.front());
}

TEST_F(InstallTest, UninstallRemovesExactlyTheVerbs) {
  const std::string before = WatchedRegistry();
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  ASSERT_TRUE(ClickAndWait(Control(window, L"Save and Install"), 30000));
  ExpectVerbsInstalled();
  // The move must be over before Uninstall is pressed; otherwise the check at the end that the
  // library stays could run while the file is still on its way.
  ASSERT_TRUE(WaitForLibraryMoved());

  HWND uninstall = Control(window, L"Uninstall");
  ASSERT_TRUE(uninstall);
  ASSERT_TRUE(ClickAndWait(uninstall, 30000));
  for (const char* key : kVerbKeys) EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, key)) << key;
  // Looks one level above kFolderVerbKey, so a verb key left behind without its command is found
  // too.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "Directory\\shell\\Batch Convert to jpeg"));
  EXPECT_EQ(WatchedRegistry(), before) << "uninstall left or removed something besides the verbs";
  // Settings and the library stay.
  EXPECT_TRUE(ReadValue(HKEY_CURRENT_USER, kSettingsKey, "LastQualityUsed").present);
  EXPECT_TRUE(FileExists(SystemLibrary()));
  ASSERT_TRUE(CloseAndWait(window));
}

TEST_F(InstallTest, UninstallWithoutInstallChangesNothing) {
  StoreSetting("DefaultQuality", "0");
  StoreSetting("LastQualityUsed", "70");
  const std::string classesBefore = WatchedRegistry();
  const std::string settingsBefore = Snapshot(HKEY_CURRENT_USER, kSettingsKey);
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  ASSERT_TRUE(ClickAndWait(Control(window, L"Uninstall"), 30000));

  EXPECT_EQ(WatchedRegistry(), classesBefore);
  // Compared while the window is still open, because closing it writes settings as well.
  EXPECT_EQ(Snapshot(HKEY_CURRENT_USER, kSettingsKey), settingsBefore);
  EXPECT_FALSE(FileExists(SystemLibrary()));
  EXPECT_TRUE(FileExists(JoinPath(ProgramFolder(), L"NViewLib.dll")));
  ASSERT_TRUE(CloseAndWait(window));
  EXPECT_TRUE(messagesSeen_.empty()) << "uninstall showed a message: " << Narrow(messagesSeen_.front());
}

// The verbs as Explorer runs them, once installed.
class ExplorerVerbTest : public InstallTest {
 protected:
  // Ends with the program closed, so child_ is free for the process that RunVerb adopts. An ASSERT
  // leaves only this helper, hence the ASSERT_NO_FATAL_FAILURE around its calls.
  void InstallThroughTheWindow() {
    HWND window = StartWithWindow(L"");
    ASSERT_TRUE(window);
    ASSERT_TRUE(ClickAndWait(Control(window, L"Save and Install"), 30000));
    ASSERT_TRUE(WaitForLibraryMoved()) << "NViewLib.dll was not moved to " << Narrow(SystemLibrary());
    ASSERT_TRUE(CloseAndWait(window));
  }

  // Runs the verb as Explorer does and waits for the program it starts.
  void RunVerb(const wchar_t* verb, const std::wstring& target, const wchar_t* fileClass) {
    // ShellExecuteEx may hand the work to shell extensions that need COM in a single-threaded
    // apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW run{};
    run.cbSize = sizeof run;
    // NOCLOSEPROCESS returns the process handle to wait on, NO_UI keeps an error box from blocking
    // the test, and NOASYNC finishes the launch before the call returns, as this thread runs no
    // message loop.
    run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    // Without a class the shell finds the verb by the file's extension, so cat.gif leads to
    // giffile.
    if (fileClass) {
      run.fMask |= SEE_MASK_CLASSNAME;
      run.lpClass = fileClass;
    }
    run.lpVerb = verb;
    run.lpFile = target.c_str();
    run.nShow = SW_SHOWNORMAL;
    ASSERT_TRUE(ShellExecuteExW(&run)) << "ShellExecuteEx failed with error " << GetLastError();
    // The call can succeed without giving a process handle, so this is checked separately.
    ASSERT_TRUE(run.hProcess) << "the verb started no process";
    child_.Adopt(run.hProcess);
    ASSERT_TRUE(WaitForExitRecordingMessages()) << "the program the verb started did not end";
    EXPECT_TRUE(messagesSeen_.empty()) << "unexpected message: " << Narrow(messagesSeen_.front());
  }
};

TEST_F(ExplorerVerbTest, ConvertToJpegOnAPictureConvertsIt) {
  ASSERT_NO_FATAL_FAILURE(InstallThroughTheWindow());
  // Stored after the install run, which writes this setting itself. With "1" the program converts
  // at once and ends without a click.
  StoreSetting("DefaultQuality", "1");
  const QuarterPattern cat{56, 40};
  // The verb passes %1 without quotes, so the blank in the folder's name checks that the program
  // takes the rest of its command line as one path.
  std::wstring pictures = NewFolder(L"my pictures");
  std::wstring source = WritePicture(pictures, L"cat.gif", cat);

  ASSERT_NO_FATAL_FAILURE(RunVerb(L"Convert to jpeg", source, nullptr));
  ExpectJpegOf(JoinPath(pictures, L"cat.jpg"), cat);
}

TEST_F(ExplorerVerbTest, BatchConvertToJpegOnAFolderConvertsItsPictures) {
  ASSERT_NO_FATAL_FAILURE(InstallThroughTheWindow());
  StoreSetting("DefaultBatchType", "1");
  // Two different sizes, so that outputs written under each other's names would not pass.
  const QuarterPattern a{48, 32}, b{56, 40};
  std::wstring pictures = NewFolder(L"holiday pictures");
  WritePicture(pictures, L"a.bmp", a);
  WritePicture(pictures, L"b.gif", b);

  ASSERT_NO_FATAL_FAILURE(RunVerb(L"Batch Convert to jpeg", pictures, L"Directory"));
  ExpectJpegOf(JoinPath(pictures, L"a.jpg"), a);
  ExpectJpegOf(JoinPath(pictures, L"b.jpg"), b);
  // The full listing shows that both sources are still there and that nothing else was left in the
  // folder.
  EXPECT_EQ(ListFolder(pictures), (std::vector<std::wstring>{L"a.bmp", L"a.jpg", L"b.gif", L"b.jpg"}));
}

}  // namespace
}  // namespace e2e
