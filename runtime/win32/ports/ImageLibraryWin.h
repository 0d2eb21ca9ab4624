#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "runtime/win32/ports/PictureCopies.h"

namespace rt::win32 {

// NViewLib.dll bound by name at the first call. It is looked for only by
// full path, in the program's own folder and then in the system folder:
// never in the current folder or along the search path, where a picture
// folder could hold a planted copy. A library that is not found is looked
// for again at the next call, so that one placed by the install command
// is taken up. The picture boxes' put-off copies of the library's bitmap,
// `pictures`, are settled before each load and before the library goes.
class ImageLibraryWin final : public ImageLibrary {
 public:
  explicit ImageLibraryWin(PictureCopies* pictures = nullptr);
  // The full paths to try, in order.
  explicit ImageLibraryWin(std::vector<std::wstring> candidates, PictureCopies* pictures = nullptr);
  ~ImageLibraryWin() override;
  ImageLibraryWin(const ImageLibraryWin&) = delete;
  ImageLibraryWin& operator=(const ImageLibraryWin&) = delete;

  std::optional<std::int32_t> NViewLibLoad(const std::wstring& path, std::int16_t showProgress) override;
  std::optional<std::int16_t> GetWidth() override;
  std::optional<std::int16_t> GetHeight() override;
  std::optional<std::int16_t> NViewLibSaveAsJPG(std::int16_t quality, const std::wstring& path) override;
  // Nothing from an older library that lacks the export.
  std::optional<std::int16_t> NViewLibLastLoadStatus() override;
  std::optional<std::int16_t> NViewLibLastSaveStatus() override;

  // The library's folder-qualified path once bound, else "".
  std::wstring BoundPath() const { return boundPath_; }

 private:
  // The export `name`, binding the library first; nullptr when either is missing.
  FARPROC Function(const char* name);
  std::vector<std::wstring> candidates_;
  PictureCopies* pictures_;
  HMODULE module_ = nullptr;
  std::wstring boundPath_;
};

// The default places of the library: beside the program, then the system folder.
std::vector<std::wstring> ImageLibraryCandidates();

}  // namespace rt::win32
