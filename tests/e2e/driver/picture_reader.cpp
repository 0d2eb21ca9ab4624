/*
 * Decodes picture files through functions looked up in a DLL at run time, and compares colours.
 * The constructor resolves the exports, Read loads a file and turns the bitmap into RGB pixels,
 * and MeanOf and CloseTo let a caller judge areas of it within a tolerance. A missing export, a
 * failed load or a size mismatch makes Read return nothing.
 */
#include "picture_reader.h"

#include <cstdio>
#include <cstdlib>

#include "files.h"

namespace e2e {

// Right and bottom are exclusive, and the rectangle must lie inside the picture because At does no
// range check. The division truncates, so channel values 10 and 11 average to 10.
Rgb DecodedPicture::MeanOf(int left, int top, int right, int bottom) const {
  long r = 0, g = 0, b = 0, n = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      Rgb p = At(x, y);
      r += p.r;
      g += p.g;
      b += p.b;
      ++n;
    }
  }
  if (n == 0) return {0, 0, 0};
  return {static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n), static_cast<std::uint8_t>(b / n)};
}

PictureReader::PictureReader(const std::wstring& libraryPath) {
  module_ = LoadLibraryW(libraryPath.c_str());
  if (!module_) return;
  load_ = reinterpret_cast<LoadFn>(reinterpret_cast<void*>(GetProcAddress(module_, "NViewLibLoad")));
  width_ = reinterpret_cast<SizeFn>(reinterpret_cast<void*>(GetProcAddress(module_, "GetWidth")));
  height_ = reinterpret_cast<SizeFn>(reinterpret_cast<void*>(GetProcAddress(module_, "GetHeight")));
}

PictureReader::~PictureReader() {
  if (module_) FreeLibrary(module_);
}

std::optional<DecodedPicture> PictureReader::Read(const std::wstring& path) {
  if (!Loaded()) return std::nullopt;
  std::string ansiPath;
  {
    int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    ansiPath.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansiPath.data(), size, nullptr, nullptr);
  }
  HBITMAP bitmap = load_(ansiPath.c_str(), 0);
  if (!bitmap) return std::nullopt;
  DecodedPicture picture;
  // The size functions take no argument, so they are asked right after the load they describe.
  picture.width = width_();
  picture.height = height_();
  BITMAP info{};
  if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth != picture.width || info.bmHeight != picture.height ||
      picture.width <= 0 || picture.height <= 0) {
    return std::nullopt;
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = picture.width;
  format.bmiHeader.biHeight = -picture.height;  // rows top first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  // Four bytes per pixel leave no row padding, so the loop below can walk the buffer without a
  // stride.
  std::vector<std::uint8_t> bgrx(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  HDC screen = GetDC(nullptr);
  int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(picture.height), bgrx.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != picture.height) return std::nullopt;
  picture.pixels.reserve(bgrx.size() / 4);
  // GDI stores blue first: the bytes 40, 40, 200, 0 become the colour {200, 40, 40}.
  for (size_t i = 0; i < bgrx.size(); i += 4) picture.pixels.push_back({bgrx[i + 2], bgrx[i + 1], bgrx[i]});
  return picture;
}

bool CloseTo(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(Rgb colour) {
  // The longest text, (255,255,255), takes 14 bytes with its zero.
  char text[16];
  std::snprintf(text, sizeof text, "(%u,%u,%u)", colour.r, colour.g, colour.b);
  return text;
}

}  // namespace e2e
