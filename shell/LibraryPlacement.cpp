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
  const auto holds = files.Probe(target, reason);
  if (!holds || *holds == rt::FileService::Holds::SomethingElse) return PlacementResult::SystemFolderUnwritable;
  const bool libraryBeside = files.Length(beside).value_or(0) > 0;
  bool update = false;
  if (*holds == rt::FileService::Holds::FileWithContent) {
    // A library that differs from the one beside the program (an older
    // one, most likely) is replaced by it; an identical one stays.
    if (!libraryBeside || files.SameBytes(target, beside)) {
      files.Delete(beside);  // silent when there is none or it is in use
      return PlacementResult::AlreadyThere;
    }
    update = true;
  } else if (*holds == rt::FileService::Holds::EmptyFile) {
    files.Delete(target);  // an empty file of that name counts as no library
  }
  // Without a library beside the program a move would fail unseen, and the
  // first conversion would be the first to tell.
  if (!libraryBeside) return PlacementResult::NoLibraryBeside;
  // The command interpreter is named by its full path, so that no "cmd" of
  // the current folder or the search path is started.
  const std::wstring command =
      Quoted(systemFolder + L"\\cmd.exe") + L" /c move /y " + Quoted(beside) + L" " + Quoted(target);
  if (!environment.StartHidden(command)) return PlacementResult::NotStarted;
  return update ? PlacementResult::Updated : PlacementResult::Started;
}

}  // namespace shell
