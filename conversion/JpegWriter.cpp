#include "conversion/JpegWriter.h"

#include <cstdint>

#include "conversion/Quality.h"

namespace conversion {

namespace {

std::int16_t SaveResult(const std::wstring& filename, const std::wstring& qualityText, const JpegWriterPorts& ports) {
  // The quality is read anew for each save: the text as it stands now.
  const auto quality = static_cast<std::int16_t>(QualityFromText(qualityText));
  return ports.library.NViewLibSaveAsJPG(quality, filename).value_or(0);
}

}  // namespace

bool NviewLibSave(const std::wstring& filename, const std::wstring& qualityText, rt::PictureBox& Picture1,
                  const JpegWriterPorts& ports, std::optional<std::int16_t>* why) {
  if (SaveResult(filename, qualityText, ports) != 0) return true;
  // The direct write's cause: the fallback's second write fails for the
  // same one, or for its own copy of the picture.
  if (why != nullptr) *why = ports.library.NViewLibLastSaveStatus();
  // The fallback writes the same picture to the same place: where that place
  // takes no file (a folder of that name, a missing or read-only folder, a
  // full disk) it cannot change the outcome.
  if (!ports.files.CanWriteAt(filename)) return false;

  // The temporary bitmap gets a unique name in the user's temporary folder,
  // so no file of the user's is replaced and an unwritable current folder
  // does not matter.
  rt::PictureSurface* surface = Picture1.Surface();
  if (surface == nullptr) return false;
  const std::wstring temporary = ports.files.UniqueTempPath(L".bmp");
  if (temporary.empty()) return false;
  bool written = false;
  if (surface->SaveBitmap(temporary)) {
    ports.library.NViewLibLoad(temporary, 0);
    written = SaveResult(filename, qualityText, ports) != 0;
  }
  ports.files.Delete(temporary);
  return written;
}

}  // namespace conversion
