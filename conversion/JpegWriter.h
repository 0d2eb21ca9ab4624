#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Controls.h"
#include "runtime/Platform.h"

namespace conversion {

struct JpegWriterPorts {
  rt::ImageLibrary& library;
  rt::FileService& files;
};

// Writes the library's current picture as a JPEG file at the quality the
// text shows. When the library's direct write fails, saves the picture box's
// persistent image as a temporary bitmap, has the library load it, and tries
// once more, unless the destination itself cannot be written. True when the
// JPEG file was written. When it was not, `why` (if given) receives the
// library's save status of the direct write, which names the cause; nothing
// from an older library.
bool NviewLibSave(const std::wstring& filename, const std::wstring& qualityText, rt::PictureBox& Picture1,
                  const JpegWriterPorts& ports, std::optional<std::int16_t>* why = nullptr);

}  // namespace conversion
