#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "pictures.h"

namespace e2e {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top first
  Rgb At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
  // The mean colour of a rectangle, which a JPEG keeps well even where single
  // pixels move.
  Rgb MeanOf(int left, int top, int right, int bottom) const;
};

// Reads pictures back through the image library's own exports, as the
// program calls them: load, then the size, then the bitmap's pixels.
class PictureReader {
 public:
  explicit PictureReader(const std::wstring& libraryPath);
  PictureReader(const PictureReader&) = delete;
  PictureReader& operator=(const PictureReader&) = delete;
  ~PictureReader();

  bool Loaded() const { return load_ && width_ && height_; }
  std::optional<DecodedPicture> Read(const std::wstring& path);

 private:
  using LoadFn = HBITMAP(__stdcall*)(const char*, short);
  using SizeFn = short(__stdcall*)();
  HMODULE module_ = nullptr;
  LoadFn load_ = nullptr;
  SizeFn width_ = nullptr;
  SizeFn height_ = nullptr;
};

// True when every channel differs by at most `tolerance`.
bool CloseTo(Rgb a, Rgb b, int tolerance);
std::string Describe(Rgb colour);

}  // namespace e2e
