#pragma once

#include <cstdint>
#include <string>

#include "runtime/Controls.h"
#include "runtime/Platform.h"

namespace conversion {

enum class LoadOutcome { Loaded, LibraryMissing, NotLoaded };

struct PictureLoadPorts {
  rt::ImageLibrary& library;
  rt::Gdi& gdi;
  rt::Environment& environment;
};

// Loads a picture through the image library, which makes it the library's
// current picture, and draws it one to one into the picture box's persistent
// image. Each step that fails is skipped and the next one runs; the outcome
// tells the caller whether a picture is now there to be saved.
LoadOutcome NViewLibShowPicutre(rt::PictureBox& Picture1, const std::wstring& filename, std::int16_t ShowProgress,
                                const PictureLoadPorts& ports);

// The outer size in twips of a box whose client area is `pixels` wide, with
// its border on both sides: 16-bit arithmetic, so a picture wider than 32763
// pixels gives nothing.
bool BoxTwips(std::int16_t pixels, int borderPixels, double twipsPerPixel, std::int32_t& twips);

}  // namespace conversion
