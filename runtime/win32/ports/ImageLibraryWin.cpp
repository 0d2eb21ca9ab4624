#include "runtime/win32/ports/ImageLibraryWin.h"

#include <utility>

#include "nviewlib/win32/NViewLib.h"
#include "runtime/Ansi.h"
#include "runtime/win32/ports/SystemText.h"

namespace rt::win32 {

namespace {

const wchar_t kLibraryName[] = L"NViewLib.dll";

// The library's exports, all __stdcall and undecorated, as its public
// header declares them.
using LoadFunction = NViewLibLoadFn;
using SizeFunction = NViewLibSizeFn;
using SaveFunction = NViewLibSaveAsJpgFn;
using StatusFunction = NViewLibLastLoadStatusFn;

// GetProcAddress hands every export as one generic type; the detour through
// the plain function pointer type says the cast is meant.
template <typename Function>
Function As(FARPROC proc) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

}  // namespace

std::vector<std::wstring> ImageLibraryCandidates() {
  std::vector<std::wstring> candidates;
  const std::wstring program = ModuleFileName();
  const std::size_t slash = program.find_last_of(L"\\/");
  if (slash != std::wstring::npos) candidates.push_back(program.substr(0, slash + 1) + kLibraryName);
  const std::wstring system = SystemFolder();
  if (!system.empty()) candidates.push_back(system + L"\\" + kLibraryName);
  return candidates;
}

ImageLibraryWin::ImageLibraryWin(PictureCopies* pictures) : ImageLibraryWin(ImageLibraryCandidates(), pictures) {}

ImageLibraryWin::ImageLibraryWin(std::vector<std::wstring> candidates, PictureCopies* pictures)
    : candidates_(std::move(candidates)), pictures_(pictures) {}

ImageLibraryWin::~ImageLibraryWin() {
  if (pictures_ != nullptr) pictures_->Settle();  // a picture box may still copy from the library's bitmap
  if (module_ != nullptr) FreeLibrary(module_);
}

FARPROC ImageLibraryWin::Function(const char* name) {
  if (module_ == nullptr) {
    // No "cannot find" or "bad image" box from the system: a missing or
    // broken library is the caller's to handle.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    for (const std::wstring& path : candidates_) {
      if (!UsablePath(path)) continue;
      module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
      if (module_ != nullptr) {
        boundPath_ = path;
        break;
      }
    }
    SetThreadErrorMode(previousMode, nullptr);
    if (module_ == nullptr) return nullptr;
  }
  return GetProcAddress(module_, name);
}

namespace {

// The library takes ANSI paths. Where the code page cannot hold a name (a
// system that ignores the manifest's UTF-8), the conversion would put a
// look-alike in its place and the library would read or replace another
// file than the one the program probed: such a path is refused. So is one
// with a zero inside, which would name a shorter path.
bool SamePathInAnsi(const std::wstring& path, const std::string& ansiPath) {
  return path.find(L'\0') == std::wstring::npos && !ansiPath.empty() && FromAnsi(ansiPath) == path;
}

}  // namespace

std::optional<std::int32_t> ImageLibraryWin::NViewLibLoad(const std::wstring& path, std::int16_t showProgress) {
  const auto load = As<LoadFunction>(Function("NViewLibLoad"));
  if (load == nullptr) return std::nullopt;
  const std::string ansiPath = ToAnsi(path);
  if (!SamePathInAnsi(path, ansiPath)) return 0;
  // The load replaces the library's bitmap (or reuses it for the new
  // picture): a picture box that still owes a copy of it takes it now.
  if (pictures_ != nullptr) pictures_->Settle();
  return load(ansiPath.c_str(), showProgress);
}

std::optional<std::int16_t> ImageLibraryWin::GetWidth() {
  const auto width = As<SizeFunction>(Function("GetWidth"));
  if (width == nullptr) return std::nullopt;
  return width();
}

std::optional<std::int16_t> ImageLibraryWin::GetHeight() {
  const auto height = As<SizeFunction>(Function("GetHeight"));
  if (height == nullptr) return std::nullopt;
  return height();
}

std::optional<std::int16_t> ImageLibraryWin::NViewLibSaveAsJPG(std::int16_t quality, const std::wstring& path) {
  const auto save = As<SaveFunction>(Function("NViewLibSaveAsJPG"));
  if (save == nullptr) return std::nullopt;
  const std::string ansiPath = ToAnsi(path);
  if (!SamePathInAnsi(path, ansiPath)) return 0;
  return save(quality, ansiPath.c_str());
}

}  // namespace rt::win32

namespace rt::win32 {

std::optional<std::int16_t> ImageLibraryWin::NViewLibLastLoadStatus() {
  const auto status = As<StatusFunction>(Function("NViewLibLastLoadStatus"));
  if (status == nullptr) return std::nullopt;
  return status();
}

std::optional<std::int16_t> ImageLibraryWin::NViewLibLastSaveStatus() {
  const auto status = As<SizeFunction>(Function("NViewLibLastSaveStatus"));
  if (status == nullptr) return std::nullopt;
  return status();
}

}  // namespace rt::win32
