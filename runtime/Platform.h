#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rt {

// The message box: returns 6 (Yes), 7 (No), 2 (Cancel), 1 (OK).
class MessageBoxService {
 public:
  static constexpr int kOk = 0;           // MB_OK style
  static constexpr int kYesNoCancel = 3;  // MB_YESNOCANCEL, no icon
  static constexpr int kIconError = 0x10;
  static constexpr int kIconWarning = 0x30;
  static constexpr int kIconInformation = 0x40;
  static constexpr int kYes = 6, kNo = 7, kCancel = 2;
  virtual ~MessageBoxService() = default;
  virtual int Show(const std::wstring& text, const std::wstring& title, int style) = 0;
};

// Files as the program probes, reserves, deletes and names them. No call
// acts through a link: a name that is a link (or a folder, or anything but a
// plain file) is reported as taken and is never written, created or deleted
// through.
class FileService {
 public:
  // What stands under a name.
  enum class Holds { Nothing, EmptyFile, FileWithContent, SomethingElse };
  enum class Creation { Created, Taken, Failed };

  virtual ~FileService() = default;
  // Looks at a name without creating anything and without following a link.
  // A plain file that another program holds is a failure, as a writer would
  // meet it. On failure returns nothing and puts the system's reason into
  // `reason`.
  virtual std::optional<Holds> Probe(const std::wstring& path, std::wstring& reason) = 0;
  // Creates the file new and empty, only when nothing (not even a link)
  // stands under the name: two programs never both get Created for one name.
  virtual Creation CreateNew(const std::wstring& path, std::wstring& reason) = 0;
  // Length of an existing file, without creating it; nothing when missing.
  virtual std::optional<std::int64_t> Length(const std::wstring& path) = 0;
  // Deletes a plain file; a link is left alone (false).
  virtual bool Delete(const std::wstring& path) = 0;
  // A new unique file name in the user's temporary folder, with the extension.
  virtual std::wstring UniqueTempPath(const std::wstring& extension) = 0;
  // True when both paths name the same existing file.
  virtual bool SameFile(const std::wstring& a, const std::wstring& b) = 0;
  // True when both files exist and hold the same bytes.
  virtual bool SameBytes(const std::wstring& a, const std::wstring& b) = 0;
  virtual bool FolderExists(const std::wstring& path) = 0;
  // False when a file of this name surely cannot be written: the name is a
  // folder, its folder is missing or takes no new file, or its disk is full.
  virtual bool CanWriteAt(const std::wstring& path) = 0;
};

// The image library, bound by name at the first call. Each call returns
// nothing when the library or the function cannot be found.
class ImageLibrary {
 public:
  virtual ~ImageLibrary() = default;
  virtual std::optional<std::int32_t> NViewLibLoad(const std::wstring& path, std::int16_t showProgress) = 0;
  virtual std::optional<std::int16_t> GetWidth() = 0;
  virtual std::optional<std::int16_t> GetHeight() = 0;
  virtual std::optional<std::int16_t> NViewLibSaveAsJPG(std::int16_t quality, const std::wstring& path) = 0;
  // How the latest load ended (the library's status codes); nothing when the
  // library, or this export of an older library, is missing.
  virtual std::optional<std::int16_t> NViewLibLastLoadStatus() = 0;
  // How the latest save ended (the library's save status codes); nothing
  // when the library, or this export of an older library, is missing.
  virtual std::optional<std::int16_t> NViewLibLastSaveStatus() = 0;
};

// The four GDI calls of the picture load.
class Gdi {
 public:
  virtual ~Gdi() = default;
  virtual std::uintptr_t CreateCompatibleDC(std::uintptr_t hdc) = 0;
  virtual std::uintptr_t SelectObject(std::uintptr_t hdc, std::uintptr_t object) = 0;
  virtual bool StretchBlt(std::uintptr_t dest, int x, int y, int w, int h, std::uintptr_t src, int sx, int sy, int sw,
                          int sh, std::uint32_t rop) = 0;
  virtual bool DeleteDC(std::uintptr_t hdc) = 0;
};

// What the window run time and the operating system tell the program.
class Environment {
 public:
  virtual ~Environment() = default;
  virtual std::wstring CommandLine() = 0;  // the command line less the program's name
  virtual std::wstring AppPath() = 0;      // folder of the running program, without a trailing "\"
  virtual std::wstring AppExeName() = 0;   // file name of the program without its extension
  virtual double TwipsPerPixelX() = 0;
  virtual double TwipsPerPixelY() = 0;
  // The system folder as GetSystemDirectoryA gives it; "" when the call fails.
  virtual std::wstring SystemDirectory() = 0;
  // Starts a command line with a hidden window, without waiting. False when it cannot start.
  virtual bool StartHidden(const std::wstring& commandLine) = 0;
};

// The life of the one window.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  virtual void Show() = 0;  // not modal
  // Repaints a control at once, while a handler still runs.
  virtual void RepaintNow() = 0;
  // Between two steps of a long handler (the files of a batch): drops the
  // user's input to the program's windows, answers what the system sends
  // (its "are you alive" probes), and paints what is invalid. No handler of
  // the program runs.
  virtual void KeepAnswering() = 0;
  // Drops the mouse and keyboard input that waits for the program's
  // windows: what the user gave while a long handler ran is not run after
  // it (a second click on "Convert" is not a second batch).
  virtual void DropWaitingInput() = 0;
  // Destroys the window; the form's unload handler has already run.
  virtual void Destroy() = 0;
  // Ends the program at once with this exit code. Never returns.
  [[noreturn]] virtual void EndProgram(int exitCode) = 0;
  // The window goes and the program ends at once, the form's unload
  // handler having run. A platform may leave taking the window down to the
  // end of the process. Never returns.
  virtual void DestroyAndEnd(int exitCode) {
    Destroy();
    EndProgram(exitCode);
  }
};

}  // namespace rt
