// The DLL's exports over the portable Library, whose pictures live in DIB
// sections: the four every caller knows, and how the latest load and save
// ended.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Library.h"
#include "LoadStatus.h"
#include "win32/DibSectionCanvas.h"
#include "win32/NViewLib.h"

namespace {

// The one current picture, and the bitmap the next one of its size reuses.
// Callers are single-threaded, as the program is.
// The exports take no handle: the current picture is the process's, by the
// callers' contract.
nv::DibSectionPool g_sections;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
// Its pool keeps large blocks from picture to picture while the library is
// loaded (Windows hands out each fresh one page by page).
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables)
nv::Library g_library([] { return std::make_unique<nv::DibSectionCanvas>(&g_sections); }, /*keepBlocks=*/true);
// How the latest NViewLibLoad and NViewLibSaveAsJPG ended.
nv::LoadStatus g_lastLoad = nv::LoadStatus::NoLoad;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
nv::SaveStatus g_lastSave = nv::SaveStatus::NoSave;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// From this size on a picture's save needs most of what a 32-bit process
// can hold (the coefficients at full chroma are twice the picture, beside
// the picture itself): the blocks kept from its read, sized for another
// use, go back before it, so that the save's own fit in the space, and the
// save's go back after it, so that the next picture's load finds the space.
constexpr std::int64_t kLargePicturePixels = 40'000'000;

bool IsLargePicture() {
  return std::int64_t{g_library.Width()} * std::int64_t{g_library.Height()} >= kLargePicturePixels;
}

// ANSI (the process's code page, UTF-8 in our program) to a wide path, so
// that the wide file functions see every character. False for a null, empty
// or ill-formed text.
bool AnsiToPath(const char* text, std::filesystem::path& path) {
  if (text == nullptr || *text == '\0') return false;
  const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (length <= 1) return false;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length) != length) return false;
  wide.resize(static_cast<std::size_t>(length) - 1);
  path = std::filesystem::path(std::move(wide));
  return true;
}

HBITMAP CurrentBitmap() {
  // Every canvas of g_library is a DibSectionCanvas: its factory above makes no other.
  auto* canvas = static_cast<nv::DibSectionCanvas*>(g_library.Picture());  // NOLINT(*-static-cast-downcast)
  return canvas ? canvas->Bitmap() : nullptr;
}

}  // namespace

extern "C" {

std::int32_t __stdcall NViewLibLoad(const char* path, [[maybe_unused]] std::int16_t ShowProgress) {
  try {
    std::filesystem::path file;
    if (!AnsiToPath(path, file)) {
      g_library.Clear();
      g_lastLoad = nv::LoadStatus::Missing;  // no file has such a name
      return 0;
    }
    const nv::Status loaded = g_library.Load(file);
    g_lastLoad = nv::LoadStatusOf(loaded);
    if (!nv::KeepsPicture(loaded)) return 0;
    // The decoder wrote the bits directly; let GDI see them before anyone draws.
    GdiFlush();
    // GDI handles fit in 32 bits on every Windows, 64-bit ones included.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(CurrentBitmap()));
  } catch (...) {
    g_library.Clear();
    g_lastLoad = nv::LoadStatus::Unreadable;
    return 0;
  }
}

std::int16_t __stdcall NViewLibLastLoadStatus() { return static_cast<std::int16_t>(g_lastLoad); }

std::int16_t __stdcall GetWidth() { return static_cast<std::int16_t>(g_library.Width()); }

std::int16_t __stdcall GetHeight() { return static_cast<std::int16_t>(g_library.Height()); }

std::int16_t __stdcall NViewLibSaveAsJPG(std::int16_t quality, const char* path) {
  try {
    std::filesystem::path file;
    if (!AnsiToPath(path, file)) {
      g_lastSave = nv::SaveStatus::BadName;
      return 0;
    }
    const bool large = IsLargePicture();
    if (large) g_library.ReleaseKeptBlocks();
    g_lastSave = nv::SaveStatusOf(g_library.SaveAsJpeg(quality, file));
    if (large) g_library.ReleaseKeptBlocks();
  } catch (...) {
    g_lastSave = nv::SaveStatus::NoMemory;  // std::bad_alloc: nothing else is thrown
  }
  // The blocks kept for the next picture go back after a save that ran out
  // of memory: holding them would make the next loads fail too.
  if (g_lastSave == nv::SaveStatus::NoMemory) g_library.ReleaseKeptBlocks();
  return g_lastSave == nv::SaveStatus::Written ? 1 : 0;
}

std::int16_t __stdcall NViewLibLastSaveStatus() { return static_cast<std::int16_t>(g_lastSave); }

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Unloading releases the kept large blocks and the current picture's
  // bitmap, so that a caller that loads and frees the library repeatedly
  // leaks no memory and no GDI object.
  if (reason == DLL_PROCESS_DETACH) {
    g_library.Clear();
    g_sections.Release();
    g_library.ReleaseKeptBlocks();
  }
  return TRUE;
}

}  // extern "C"
