// headless_run.exe SHOTS PROGRAM [SECONDS]: runs PROGRAM (dodozuzado.exe) with
// the command-line text in the environment variable DODO_RUN_TAIL, on a
// display nobody looks at, and does there what its user would have to do, so
// that the run always ends:
// - the window, when it comes, is saved as SHOTS/NN-window.bmp;
// - each message box is printed, saved as SHOTS/NN-message.bmp and answered
//   with its default button;
// - where the stored settings do not convert at once, "Save as JPG" or
//   "Convert" is pressed; in setup mode, and once a batch is over, the window
//   is closed;
// - after SECONDS (default 120) a program still running is ended.
// At the end it lists the JPEG files the run wrote or changed beside the
// pictures and says why when there are none. Every line it prints begins
// with "run: ". Exit status: 0 when the program ended, 1 when it had to be
// ended, 2 when it could not be started.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "driver/async_click.h"
#include "driver/child_process.h"
#include "driver/files.h"
#include "driver/message_boxes.h"
#include "driver/registry_probe.h"
#include "driver/screen_shot.h"
#include "driver/window_query.h"

namespace {

using e2e::Narrow;

void Say(const std::string& line) {
  std::printf("run: %s\n", line.c_str());
  static_cast<void>(std::fflush(stdout));  // a line that cannot be printed has nowhere else to go
}

void Say(const std::wstring& line) { Say(Narrow(line)); }

// A path under Wine's Z: drive, the Linux root, as the Linux side names it.
std::wstring Shown(const std::wstring& path) {
  if (path.size() < 2 || (path[0] != L'Z' && path[0] != L'z') || path[1] != L':') return path;
  std::wstring unix = path.substr(2);
  for (wchar_t& c : unix) {
    if (c == L'\\') c = L'/';
  }
  return unix;
}

// The command-line text's mode, by the program's own rule.
struct Mode {
  enum Kind { Setup, SingleFile, Batch } kind = Setup;
  std::wstring subject;  // the picture or the folder
  std::wstring folder;   // where the outputs go

  static Mode Of(const std::wstring& tail) {
    Mode mode;
    if (tail.empty()) return mode;
    size_t question = tail.find(L'?');
    if (question != std::wstring::npos) {
      mode.kind = Batch;
      mode.subject = mode.folder = tail.substr(question + 1);
      return mode;
    }
    mode.kind = SingleFile;
    size_t slash = tail.find(L'/');
    mode.subject = slash == std::wstring::npos ? tail : tail.substr(slash + 1);
    size_t cut = mode.subject.find_last_of(L"\\/");
    mode.folder = cut == std::wstring::npos ? L"." : mode.subject.substr(0, cut);
    return mode;
  }
};

// The JPEG files of a folder with their size and last write, to tell which
// ones a run wrote.
using JpegFiles = std::map<std::wstring, std::pair<ULONGLONG, ULONGLONG>>;

JpegFiles JpegFilesIn(const std::wstring& folder) {
  JpegFiles files;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(e2e::JoinPath(folder, L"*.jpg").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    ULONGLONG written =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    files[found.cFileName] = {size, written};
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

// The program's own window, not one of its message boxes (which may carry
// the same caption). GetWindowTextW reads another process's caption without
// a message, so a program busy converting does not hold the search up.
HWND MainWindowOf(DWORD processId) {
  for (HWND window : e2e::TopLevelWindowsOf(processId)) {
    wchar_t caption[64] = L"";
    GetWindowTextW(window, caption, 64);
    if (e2e::ClassOf(window) != L"#32770" && IsWindowVisible(window) && std::wstring(caption) == L"DODOzuzado") {
      return window;
    }
  }
  return nullptr;
}

HWND ButtonOf(HWND window, const std::wstring& caption) {
  for (HWND button : e2e::FindControls(window, L"Button")) {
    if (e2e::TextOf(button) == caption) return button;
  }
  return nullptr;
}

std::wstring WithoutMnemonics(const std::wstring& text) {
  std::wstring plain;
  for (wchar_t c : text) {
    if (c != L'&') plain += c;
  }
  return plain;
}

// The button that Enter would press: the one drawn as the default. (The
// dialog's DM_GETDEFID is no guide: a message box can report a button that
// it has removed.)
int DefaultButtonOf(HWND box) {
  for (HWND button : e2e::FindControls(box, L"Button")) {
    if (IsWindowVisible(button) && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      return GetDlgCtrlID(button);
    }
  }
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(box, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) && HIWORD(result) == DC_HASDEFID &&
      GetDlgItem(box, LOWORD(result))) {
    return LOWORD(result);
  }
  for (int id : {IDOK, IDYES, IDCANCEL}) {
    if (GetDlgItem(box, id)) return id;
  }
  return 0;
}

bool StoredFlag(const char* name) {
  return e2e::ReadValue(HKEY_CURRENT_USER, "Software\\jex\\dodozuzado", name).text == "1";
}

class HeadlessRun {
 public:
  HeadlessRun(std::wstring shotsUnix, std::wstring program, std::wstring tail, DWORD timeoutMs)
      : shotsUnix_(std::move(shotsUnix)),
        program_(std::move(program)),
        tail_(std::move(tail)),
        mode_(Mode::Of(tail_)),
        timeoutMs_(timeoutMs) {}

  int Run() {
    // What the stored settings make the program do by itself.
    convertsAtOnce_ = (mode_.kind == Mode::SingleFile && StoredFlag("DefaultQuality")) ||
                      (mode_.kind == Mode::Batch && StoredFlag("DefaultBatchType"));
    const JpegFiles before = JpegFilesIn(mode_.folder);
    size_t cut = program_.find_last_of(L'\\');
    if (!child_.Start(program_, tail_, cut == std::wstring::npos ? L"." : program_.substr(0, cut))) {
      Say(L"could not start " + program_);
      return 2;
    }
    const bool ended = Watch();
    Report(before);
    return ended ? 0 : 1;
  }

 private:
  bool Watch() {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs_;
    while (child_.Running()) {
      if (GetTickCount64() >= deadline) {
        Say("gave up after " + std::to_string(timeoutMs_ / 1000) + " s with the program still running; ended it");
        child_.Kill();
        return false;
      }
      bool boxOpen = false;
      for (const e2e::MessageBoxWindow& box : e2e::OpenMessageBoxes(child_.Id())) {
        boxOpen = true;
        if (answered_.insert(box.window).second) Answer(box);
      }
      if (HWND window = MainWindowOf(child_.Id()); window && !boxOpen) ActOn(window);
      Sleep(50);
    }
    return true;
  }

  void ActOn(HWND window) {
    if (!windowShot_) {
      windowShot_ = true;
      Shoot(window, L"window", L"the window is shown; screenshot: ");
    }
    if (closed_) return;
    if (mode_.kind == Mode::Setup) {
      Close(window, L"setup mode: nobody can use the window on this display; closed it as the user would");
    } else if (!convertsAtOnce_ && !click_) {
      const std::wstring caption = mode_.kind == Mode::SingleFile ? L"Save as JPG" : L"Convert";
      HWND button = ButtonOf(window, caption);
      if (button && IsWindowVisible(button) && IsWindowEnabled(button)) {
        Say(L"pressed \"" + caption + L"\", as the user would: the stored settings do not convert at once");
        click_ = std::make_unique<e2e::AsyncClick>(button);
      }
    } else if (click_ && click_->Done()) {
      Close(window, L"the conversion is over; closed the window as the user would");
    }
  }

  void Close(HWND window, const std::wstring& why) {
    closed_ = true;
    Say(why);
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  void Answer(const e2e::MessageBoxWindow& box) {
    // One line: each run of line ends becomes one blank.
    std::wstring text;
    for (wchar_t c : box.text) {
      if (c == L'\r' || c == L'\n') {
        if (!text.empty() && text.back() != L' ') text += L' ';
      } else {
        text += c;
      }
    }
    lastMessage_ = text;
    Say(L"message box \"" + box.title + L"\": " + text);
    Shoot(box.window, L"message", L"screenshot of the message box: ");
    const int id = DefaultButtonOf(box.window);
    const std::wstring caption = WithoutMnemonics(e2e::TextOf(GetDlgItem(box.window, id)));
    if (id && e2e::PressButton(box, id)) {
      Say(L"answered \"" + caption + L"\", the box's default button (nobody can click on this display)");
    } else {
      Say("could not answer the message box");
    }
  }

  void Shoot(HWND window, const std::wstring& what, const std::wstring& saying) {
    wchar_t name[32];
    swprintf(name, 32, L"%02d-%ls", ++shots_, what.c_str());
    std::optional<e2e::ScreenShot> shot = e2e::TakeSettledScreenShot(window, 3000);
    const std::wstring bitmap = e2e::FromUnixPath(Narrow(shotsUnix_)) + L"\\" + name + L".bmp";
    if (shot && e2e::SaveAsBitmap(*shot, bitmap)) {
      // The caller turns the bitmaps into PNG files of the same name.
      Say(saying + shotsUnix_ + L"/" + name + L".png");
    } else {
      Say(L"could not take a screenshot (" + what + L")");
    }
  }

  void Report(const JpegFiles& before) {
    int written = 0;
    for (const auto& [name, state] : JpegFilesIn(mode_.folder)) {
      auto was = before.find(name);
      if (was != before.end() && was->second == state) continue;
      ++written;
      Say(L"wrote " + Shown(e2e::JoinPath(mode_.folder, name)) + L" (" + std::to_wstring(state.first) + L" bytes)");
    }
    const DWORD exitCode = child_.ExitCode();
    const std::wstring ending =
        exitCode == 0 || exitCode == STILL_ACTIVE ? L"" : L"; the program's exit code was " + std::to_wstring(exitCode);
    if (mode_.kind == Mode::Setup) {
      Say(L"done: setup mode converts nothing" + ending);
    } else if (written > 0) {
      Say(L"done: " + std::to_wstring(written) + (written == 1 ? L" JPEG file" : L" JPEG files") + L" written in " +
          Shown(mode_.folder) + ending);
    } else if (!lastMessage_.empty()) {
      Say(L"done: nothing written; the program said: " + lastMessage_ + ending);
    } else {
      Say(L"done: nothing written in " + Shown(mode_.folder) + ending);
    }
  }

  const std::wstring shotsUnix_;
  const std::wstring program_;
  const std::wstring tail_;
  const Mode mode_;
  const DWORD timeoutMs_;
  e2e::ChildProcess child_;
  bool convertsAtOnce_ = false;
  bool windowShot_ = false;
  bool closed_ = false;
  std::unique_ptr<e2e::AsyncClick> click_;
  std::set<HWND> answered_;
  std::wstring lastMessage_;
  int shots_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr,
                 "usage: headless_run.exe SHOTS PROGRAM [SECONDS], the program's command-line text in DODO_RUN_TAIL\n");
    return 2;
  }
  // Lines for a Linux terminal or log: "\n", not "\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  wchar_t tail[32768] = L"";
  GetEnvironmentVariableW(L"DODO_RUN_TAIL", tail, 32768);
  const DWORD seconds = argc == 4 ? static_cast<DWORD>(_wtoi(argv[3])) : 120;
  HeadlessRun run(argv[1], argv[2], tail, seconds * 1000);
  return run.Run();
}
