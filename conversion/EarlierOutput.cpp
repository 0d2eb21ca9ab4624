#include "conversion/EarlierOutput.h"

#include "conversion/LoadStatus.h"

namespace conversion {

bool WritesSameAs(const LoadedPicture& picture, const std::wstring& existing, const std::wstring& qualityText,
                  rt::PictureBox& Picture1, const JpegWriterPorts& ports) {
  if (picture.outcome != LoadOutcome::Loaded) return false;
  if (picture.status && *picture.status != static_cast<std::int16_t>(LoadStatus::Complete)) return false;
  const std::wstring trial = ports.files.UniqueTempPath(L".jpg");
  if (trial.empty()) return false;
  const bool same = NviewLibSave(trial, qualityText, Picture1, ports) && ports.files.SameBytes(trial, existing);
  ports.files.Delete(trial);
  return same;
}

}  // namespace conversion
