/*
 * Runs the real program as a child process under Wine and judges it from outside, by its windows,
 * message boxes, exit, registry values and output files. SetUp clears the machine state and makes
 * a work folder for the test; the first Start copies the program there unless CopyProgram was
 * called before. The window helpers then find what to press, and the waiting helpers poll until
 * something appears or the child ends. messagesSeen_ gathers the boxes dismissed on the way, for
 * the test to check at the end. TearDown kills the child and clears the state again.
 */
#include "program_test.h"

#include <cstdlib>

#include "driver/picture_reader.h"

namespace e2e {

namespace {

// Each is deleted as a whole key under HKEY_CLASSES_ROOT, with everything below it, so this prefix
// keeps no association of its own for them.
constexpr const char* kPictureExtensions[] = {".bmp", ".jpg", ".tga", ".gif", ".rle", ".dib", ".pcx"};
// The file classes the tests create, and the keys the program writes for
// extensions without one.
constexpr const char* kClassKeys[] = {"giffile", "jpegfile", "Paint.Picture", "SystemFileAssociations", "shell"};

// Makes the running test's name usable as one folder name. Parameterized tests carry slashes,
// which would split the path:
// "Answers/OverwriteQuestionTest.AnswerDecidesWhatIsWritten/YesReplaces" becomes
// "Answers-OverwriteQuestionTest.AnswerDecidesWhatIsWritten-YesReplaces". There must be a current
// test, as there is from SetUp to TearDown.
std::wstring TestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return Widen(name);
}

// Settings of this prefix's Wine for the programs the tests start:
// - crashes end the process at once with the exception's code, instead of
//   waiting for someone to close Wine's crash window;
// - windows are not handed to a window manager: there is none on the test
//   display, and Wine would wait two seconds for one whenever a window closes.
class WineForTests : public ::testing::Environment {
 public:
  // GoogleTest calls this once before the first test, so both values are stored before a child
  // starts. ResetMachineState leaves them alone, so they hold for the whole run.
  void SetUp() override {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineDbg", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) == ERROR_SUCCESS) {
      DWORD off = 0;
      RegSetValueExA(key, "ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
      RegCloseKey(key);
    }
    WriteString(HKEY_CURRENT_USER, "Software\\Wine\\X11 Driver", "Managed", "N");
  }
};
// GoogleTest's way to a global set-up: an environment registered at start-up.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
[[maybe_unused]] ::testing::Environment* const wineForTests = ::testing::AddGlobalTestEnvironment(new WineForTests);

}  // namespace

// Two messages "a" and "b" give "[a] [b] ", with a trailing space.
std::string Joined(const std::vector<std::wstring>& messages) {
  std::string all;
  for (const std::wstring& message : messages) {
    all += '[';
    all += Narrow(message);
    all += "] ";
  }
  return all.empty() ? "(none)" : all;
}

// The results of the deletions are not checked, since on a fresh machine there is nothing to
// delete.
void ProgramTest::ResetMachineState() {
  DeleteKeyTree(HKEY_CURRENT_USER, "Software\\jex");
  for (const char* extension : kPictureExtensions) DeleteKeyTree(HKEY_CLASSES_ROOT, extension);
  for (const char* key : kClassKeys) DeleteKeyTree(HKEY_CLASSES_ROOT, key);
  DeleteKeyTree(HKEY_CLASSES_ROOT, "Directory\\shell\\Batch Convert to jpeg");
  DeleteKeyTree(HKEY_CLASSES_ROOT, "Directory\\shell\\Find in pictures");
  RemoveFile(SystemLibrary());
}

void ProgramTest::SetUp() {
  if (!FileExists(BuiltProgram())) {
    GTEST_SKIP() << "the program is not built: " << Narrow(BuiltProgram()) << " is missing";
  }
  const char* display = std::getenv("DISPLAY");  // NOLINT(concurrency-mt-unsafe): the tests run no threads
  ASSERT_TRUE(display && *display) << "no X display: run the tests under scripts/with-xvfb.sh";
  ResetMachineState();
  // The folder is named after the test, so tests do not share files.
  work_ = JoinPath(FromUnixPath(DODO_E2E_WORK), TestName());
  ASSERT_TRUE(MakeEmptyFolder(work_)) << Narrow(work_);
  // Only the path is set here; CopyProgram creates the folder.
  programFolder_ = JoinPath(work_, L"program");
}

void ProgramTest::TearDown() {
  // The child goes first: while it runs it could write its settings again after they were cleared.
  // GoogleTest calls TearDown even when SetUp skipped or failed, so this also runs with no child
  // started.
  child_.Kill();
  ResetMachineState();
}

std::wstring ProgramTest::BuiltProgram() { return FromUnixPath(DODO_E2E_PROGRAM); }
std::wstring ProgramTest::BuiltLibrary() { return FromUnixPath(DODO_E2E_LIBRARY); }

std::wstring ProgramTest::SystemLibrary() {
  wchar_t folder[MAX_PATH] = L"";
  GetSystemDirectoryW(folder, MAX_PATH);
  return JoinPath(folder, L"NViewLib.dll");
}

std::wstring ProgramTest::TestData(const std::string& relativePath) {
  return FromUnixPath(std::string(DODO_TESTDATA_DIR) + "/" + relativePath);
}

std::wstring ProgramTest::NewFolder(const std::wstring& name) {
  std::wstring folder = JoinPath(work_, name);
  EXPECT_TRUE(MakeEmptyFolder(folder)) << Narrow(folder);
  return folder;
}

// The checks are EXPECT because GoogleTest's ASSERT macros need a function returning void. After a
// failed copy program_ is still set, so Start does not copy a second time but tries that path.
std::wstring ProgramTest::CopyProgram(bool withLibrary) {
  EXPECT_TRUE(MakeEmptyFolder(programFolder_));
  program_ = JoinPath(programFolder_, L"dodozuzado.exe");
  EXPECT_TRUE(CopyFileTo(BuiltProgram(), program_)) << Narrow(BuiltProgram());
  if (withLibrary) {
    EXPECT_TRUE(CopyFileTo(BuiltLibrary(), JoinPath(programFolder_, L"NViewLib.dll")))
        << "the image library is not built: " << Narrow(BuiltLibrary());
  }
  return program_;
}

bool ProgramTest::Start(const std::wstring& tail) {
  // A test that wants the program without its library calls CopyProgram(false) first; this line
  // then leaves that choice alone. Later starts in the same test reuse the folder as the earlier
  // run left it.
  if (program_.empty()) CopyProgram(true);
  return child_.Start(program_, tail, programFolder_);
}

HWND ProgramTest::WaitForMainWindow() {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindMainWindow(child_.Id());
        // A child that has already ended will show no window, so the wait stops early. The caller
        // gets null then, as after a timeout.
        return found != nullptr || !child_.Running();
      },
      kStartTimeoutMs);
  return found;
}

HWND ProgramTest::StartWithWindow(const std::wstring& tail) {
  if (!Start(tail)) {
    ADD_FAILURE() << "the program did not start with the command line \"" << Narrow(tail) << "\"";
    return nullptr;
  }
  HWND window = WaitForMainWindow();
  if (!window) ADD_FAILURE() << "no window captioned DODOzuzado";
  return window;
}

ProgramTest::WindowAndControl ProgramTest::StartWithControl(const std::wstring& tail, const std::wstring& caption) {
  WindowAndControl found;
  found.window = StartWithWindow(tail);
  // With no window the control stays null too, so callers need to check only the control.
  if (!found.window) return found;
  found.control = Control(found.window, caption);
  if (!found.control) ADD_FAILURE() << "no control captioned \"" << Narrow(caption) << "\"";
  return found;
}

bool ProgramTest::CloseAndWait(HWND mainWindow) {
  // Posted, not sent: a sent message would block here while the program shows a message box in
  // answer to the close, and the wait below, which dismisses such boxes, would never begin.
  PostMessageW(mainWindow, WM_CLOSE, 0, 0);
  return WaitForExitRecordingMessages();
}

bool ProgramTest::WaitForExitRecordingMessages(DWORD timeoutMs) {
  // The condition does work on each poll: it records and dismisses the open boxes, then looks
  // whether the child has ended. messagesSeen_ is not emptied first, so it adds up over several
  // calls in one test.
  return WaitUntil(
      [&] {
        for (const MessageBoxWindow& box : OpenMessageBoxes(child_.Id())) {
          messagesSeen_.push_back(box.title + L"\n" + box.text);
          Dismiss(box);
        }
        return !child_.Running();
      },
      timeoutMs);
}

// Leaves the box open and unrecorded, for the test to answer. A null window in the result means
// that the program ended or the time ran out.
MessageBoxWindow ProgramTest::WaitForMessageBox(DWORD timeoutMs) {
  MessageBoxWindow found;
  WaitUntil(
      [&] {
        std::vector<MessageBoxWindow> boxes = OpenMessageBoxes(child_.Id());
        if (!boxes.empty()) found = boxes.front();
        return found.window != nullptr || !child_.Running();
      },
      timeoutMs);
  return found;
}

void ProgramTest::StoreSetting(const std::string& name, const std::string& text) {
  // A failed ASSERT returns from this function only; the calling test goes on, marked as failed.
  ASSERT_TRUE(WriteString(HKEY_CURRENT_USER, kSettingsKey, name, text)) << name;
}

void ProgramTest::ExpectSettingsWritten(const Settings& expected) {
  // Points into `expected` to pair each registry name with its text without copying.
  const std::pair<const char*, const std::string*> values[] = {
      {"DefaultQuality", &expected.DefaultQuality},
      {"LastQualityUsed", &expected.LastQualityUsed},
      {"LastBatchType", &expected.LastBatchType},
      {"DefaultBatchType", &expected.DefaultBatchType},
      {"PromptBatchOverwrite", &expected.PromptBatchOverwrite},
  };
  for (const auto& [name, text] : values) {
    RegistryValue stored = ReadValue(HKEY_CURRENT_USER, kSettingsKey, name);
    EXPECT_TRUE(stored.present) << name << " was not written";
    // Numbers are stored as text too: a quality of 85 is the string "85", not a DWORD.
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ)) << name;
    EXPECT_EQ(stored.text, *text) << name;
  }
}

HWND ProgramTest::Control(HWND mainWindow, const std::wstring& caption) {
  for (HWND window : DescendantsOf(mainWindow)) {
    // Edit boxes are passed over because their text is their content, which could happen to equal
    // a caption.
    if (ClassOf(window) != L"Edit" && TextOf(window) == caption) return window;
  }
  return nullptr;
}

HWND ProgramTest::QualityBox(HWND mainWindow) {
  HWND found = nullptr;
  int visible = 0;
  for (HWND edit : FindControls(mainWindow, L"Edit")) {
    if (IsShown(edit)) {
      found = edit;
      ++visible;
    }
  }
  // With none or several visible the answer is null, rather than an arbitrary one of them.
  return visible == 1 ? found : nullptr;
}

std::wstring ProgramTest::WritePicture(const std::wstring& folder, const std::wstring& name,
                                       const QuarterPattern& picture) {
  // Takes the last four characters, dot included: "cat.bmp" gives ".bmp". The name must have at
  // least four, or substr throws.
  std::wstring extension = name.substr(name.size() - 4);
  for (wchar_t& c : extension) c = static_cast<wchar_t>(towlower(c));
  std::vector<std::uint8_t> bytes;
  if (extension == L".bmp" || extension == L".dib") {
    bytes = EncodeBmp(picture);
  } else if (extension == L".tga") {
    bytes = EncodeTga(picture);
  } else if (extension == L".pcx") {
    bytes = EncodePcx(picture);
  } else if (extension == L".gif") {
    bytes = EncodeGif(picture);
  }
  std::wstring path = JoinPath(folder, name);
  // An extension without an encoder above, such as ".jpg", leaves `bytes` empty and is reported
  // here.
  EXPECT_FALSE(bytes.empty()) << "no writer for " << Narrow(name);
  EXPECT_TRUE(WriteBytes(path, bytes)) << Narrow(path);
  return path;
}

void ProgramTest::ExpectJpegOf(const std::wstring& path, const QuarterPattern& picture) {
  SCOPED_TRACE(Narrow(path));
  std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(path);
  ASSERT_TRUE(bytes.has_value()) << "no JPEG file was written";
  // The marker checks index the first three and last two bytes, so a shorter file must stop here.
  ASSERT_GE(bytes->size(), 4u);
  EXPECT_TRUE((*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8 && (*bytes)[2] == 0xFF) << "no JPEG start marker";
  EXPECT_TRUE((*bytes)[bytes->size() - 2] == 0xFF && (*bytes)[bytes->size() - 1] == 0xD9) << "no JPEG end marker";

  // Decodes in the test's own process with the build's library, so it works even if the test's
  // copy was moved or never made.
  PictureReader reader(BuiltLibrary());
  ASSERT_TRUE(reader.Loaded()) << "cannot load " << Narrow(BuiltLibrary()) << " to read the JPEG back";
  std::optional<DecodedPicture> decoded = reader.Read(path);
  ASSERT_TRUE(decoded.has_value()) << "the JPEG does not decode";
  // The sample points below are computed from the pattern's size, so a picture of another size
  // must not get that far.
  ASSERT_EQ(decoded->width, picture.width);
  ASSERT_EQ(decoded->height, picture.height);
  // The middle of each quarter, away from the edges where JPEG blurs colours.
  const int w = picture.width, h = picture.height;
  // For a 48 by 32 pattern the points are (12, 8), (36, 8), (12, 24) and (36, 24).
  const struct {
    const char* where;
    int x, y;
  } quarters[] = {{"top left", w / 4, h / 4},
                  {"top right", 3 * w / 4, h / 4},
                  {"bottom left", w / 4, 3 * h / 4},
                  {"bottom right", 3 * w / 4, 3 * h / 4}};
  for (const auto& quarter : quarters) {
    Rgb expected = picture.At(quarter.x, quarter.y);
    // Averages a small patch around the point, from (10, 6) to (14, 10) for the first one above,
    // so that a single pixel altered by compression does not decide.
    Rgb got = decoded->MeanOf(quarter.x - 2, quarter.y - 2, quarter.x + 2, quarter.y + 2);
    EXPECT_TRUE(CloseTo(got, expected, 24))
        << quarter.where << ": expected " << Describe(expected) << ", got " << Describe(got);
  }
}

}  // namespace e2e
