/*
 * Has the library load a file, sizes the picture box to it and copies the bitmap into the box
 * through a temporary memory DC. The handle and the sizes start at zero and are filled in as the
 * library answers, so the later steps run on whatever was obtained. The outcome is worked out from
 * those same values at the end.
 */
#include "conversion/PictureLoad.h"

#include <cmath>

#include "runtime/TextNumbers.h"

namespace conversion {

namespace {

constexpr int kScaleModePixels = 3;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;

}  // namespace

bool BoxTwips(std::int16_t pixels, int borderPixels, double twipsPerPixel, std::int32_t& twips) {
  // Added as int, so the sum cannot wrap before the range check. 100 pixels with 2-pixel borders
  // at 15 twips give 104 * 15 = 1560; on false, twips keeps its old value.
  const int sum = pixels + 2 * borderPixels;
  if (sum > 32767 || sum < -32768) return false;
  const float product = static_cast<float>(sum) * static_cast<float>(twipsPerPixel);
  twips = static_cast<std::int32_t>(rt::RoundHalfEven(product));
  return true;
}

LoadOutcome NViewLibShowPicutre(rt::PictureBox& Picture1, const std::wstring& filename, std::int16_t ShowProgress,
                                const PictureLoadPorts& ports) {
  rt::PictureSurface* surface = Picture1.Surface();
  Picture1.SetScaleMode(kScaleModePixels);
  Picture1.SetAutoRedraw(true);
  if (surface != nullptr) surface->Cls();
  if (surface != nullptr) surface->Refresh();
  const std::uintptr_t memoryDc = ports.gdi.CreateCompatibleDC(surface != nullptr ? surface->CopyTarget() : 0);

  std::int32_t bitmap = 0;
  bool libraryFound = false;
  // An empty result is reported as a missing library, a handle of 0 as a picture that did not
  // load.
  if (auto handle = ports.library.NViewLibLoad(filename, ShowProgress)) {
    bitmap = *handle;
    libraryFound = true;
  }
  std::int16_t width = 0, height = 0;
  std::int32_t boxWidth = 0, boxHeight = 0;
  if (auto w = ports.library.GetWidth()) {
    width = *w;
    BoxTwips(width, Picture1.BorderPixels(), ports.environment.TwipsPerPixelX(), boxWidth);
  }
  if (auto h = ports.library.GetHeight()) {
    height = *h;
    BoxTwips(height, Picture1.BorderPixels(), ports.environment.TwipsPerPixelY(), boxHeight);
  }
  Picture1.SetWidth(boxWidth);
  Picture1.SetHeight(boxHeight);

  const std::uintptr_t displaced = ports.gdi.SelectObject(memoryDc, static_cast<std::uint32_t>(bitmap));
  if (surface != nullptr) {
    ports.gdi.StretchBlt(surface->CopyTarget(), 0, 0, width, height, memoryDc, 0, 0, width, height, kSrcCopy);
  }
  // The DC's first bitmap goes back before the DC is deleted, so that the library's bitmap is no
  // longer selected anywhere.
  ports.gdi.SelectObject(memoryDc, displaced);
  ports.gdi.DeleteDC(memoryDc);
  if (surface != nullptr) surface->Refresh();

  // The bitmap stays the library's: it releases it at the next load.
  if (!libraryFound) return LoadOutcome::LibraryMissing;
  return (bitmap != 0 && width > 0 && height > 0) ? LoadOutcome::Loaded : LoadOutcome::NotLoaded;
}

}  // namespace conversion
