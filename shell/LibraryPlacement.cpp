#include "shell/LibraryPlacement.h"

#include <algorithm>
#include <cwctype>

namespace shell {

namespace {

const std::wstring kLibraryName = L"NViewLib.dll";

std::wstring Folded(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c))); });
  return text;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace

PlacementResult PlaceLibrary(rt::Environment& environment, rt::FileService& files) {
  const std::wstring systemFolder = environment.SystemDirectory();
  // Without the system folder the paths below would name the root of the
  // current drive, and its cmd.exe.
  if (systemFolder.empty()) return PlacementResult::SystemFolderUnwritable;
  const std::wstring target = systemFolder + L"\\" + kLibraryName;
  const std::wstring beside = environment.AppPath() + L"\\" + kLibraryName;
  if (Folded(target) == Folded(beside) || files.SameFile(target, beside)) return PlacementResult::SameFile;

  std::wstring reason;
  const auto length = files.OpenBinaryLength(target, reason);
  if (!length) return PlacementResult::SystemFolderUnwritable;
  if (*length > 0) {
    files.Delete(beside);  // silent when there is none or it is in use
    return PlacementResult::AlreadyThere;
  }
  files.Delete(target);  // the empty file the probe made or found
  // Without a library beside the program a move would fail unseen, and the
  // first conversion would be the first to tell.
  if (files.Length(beside).value_or(0) == 0) return PlacementResult::NoLibraryBeside;
  // The command interpreter is named by its full path, so that no "cmd" of
  // the current folder or the search path is started.
  const std::wstring command =
      Quoted(systemFolder + L"\\cmd.exe") + L" /c move /y " + Quoted(beside) + L" " + Quoted(target);
  return environment.StartHidden(command) ? PlacementResult::Started : PlacementResult::NotStarted;
}

}  // namespace shell
