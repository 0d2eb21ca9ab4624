#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "driver/child_process.h"
#include "driver/files.h"
#include "driver/message_boxes.h"
#include "driver/pictures.h"
#include "driver/registry_probe.h"
#include "driver/wait.h"
#include "driver/window_query.h"

namespace e2e {

constexpr const char* kSettingsKey = "Software\\jex\\dodozuzado";
constexpr const char* kAllFormats = "*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle";
constexpr const wchar_t* kOverwriteTitle = L"Output File Exists";
constexpr const wchar_t* kOverwriteText = L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort";

// The five settings as stored texts, in the order the program keeps them.
struct Settings {
  std::string DefaultQuality;
  std::string LastQualityUsed;
  std::string LastBatchType;
  std::string DefaultBatchType;
  std::string PromptBatchOverwrite;
};

// What a window with no stored settings writes when it closes.
inline Settings DefaultsWritten() { return {"0", "85", kAllFormats, "0", "0"}; }

// The messages a test saw, each in brackets, for a failure's text; "(none)"
// when there were none.
std::string Joined(const std::vector<std::wstring>& messages);

// One test of the real program: its own folder under the work folder, a copy
// of the program and library to run there (so that nothing a test does, such
// as install moving the library away, reaches the build's dist folder), and
// the registry and the system folder cleared of what the program writes,
// before and after.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Removes every key and file the program or the tests write, so that each
  // test starts from a machine where the program never ran.
  static void ResetMachineState();

  // The build's files, as Wine shows them.
  static std::wstring BuiltProgram();
  static std::wstring BuiltLibrary();
  static std::wstring SystemLibrary();  // <system folder>\NViewLib.dll
  static std::wstring TestData(const std::string& relativePath);

  // A folder of this test's own, created empty.
  std::wstring NewFolder(const std::wstring& name);
  // Copies the program (and the library beside it when asked) to the
  // program folder and returns the program's path there.
  std::wstring CopyProgram(bool withLibrary);
  const std::wstring& ProgramFolder() const { return programFolder_; }

  // Starts the program copy in its own folder with this command-line text.
  bool Start(const std::wstring& tail);
  HWND WaitForMainWindow();
  // Start and WaitForMainWindow in one: the window, or null with the reason
  // (no start, no window) recorded as a failure.
  HWND StartWithWindow(const std::wstring& tail);
  // StartWithWindow, then the control captioned `caption` in that window;
  // a missing one is null, its absence recorded as a failure.
  struct WindowAndControl {
    HWND window = nullptr;
    HWND control = nullptr;
  };
  WindowAndControl StartWithControl(const std::wstring& tail, const std::wstring& caption);
  // Closes the window as the user does and waits for the program to end.
  bool CloseAndWait(HWND mainWindow);
  // Waits for the program to end, pressing nothing. Message boxes that come
  // meanwhile are recorded and dismissed, so a wait never hangs on one.
  bool WaitForExitRecordingMessages(DWORD timeoutMs = kExitTimeoutMs);
  MessageBoxWindow WaitForMessageBox(DWORD timeoutMs = kStartTimeoutMs);

  static void StoreSetting(const std::string& name, const std::string& text);
  static void ExpectSettingsWritten(const Settings& expected);

  // A control of the main window by its caption.
  static HWND Control(HWND mainWindow, const std::wstring& caption);
  // The quality text box: the one visible edit box.
  static HWND QualityBox(HWND mainWindow);

  // Writes the pattern as a picture file of the kind its name says.
  static std::wstring WritePicture(const std::wstring& folder, const std::wstring& name, const QuarterPattern& picture);
  // Checks that `path` holds a JPEG of the pattern: JPEG markers, the size,
  // and each quarter's colour within what JPEG compression changes.
  static void ExpectJpegOf(const std::wstring& path, const QuarterPattern& picture);

  ChildProcess child_;
  std::wstring work_;
  std::vector<std::wstring> messagesSeen_;  // title + "\n" + text of each box dismissed

 private:
  std::wstring programFolder_;
  std::wstring program_;
};

}  // namespace e2e
