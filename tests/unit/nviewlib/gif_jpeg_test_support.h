#pragma once

// What the GIF and JPEG decoder tests share: test data, decoding into a
// plain RGB picture, and the reference tools (Pillow, djpeg, ImageMagick)
// that make fixtures and expected pixels at test time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MemoryCanvas.h"
#include "codecs/Decoder.h"
#include "codecs/JpegMarkers.h"

namespace nv::test {

namespace fs = std::filesystem;

// 8-bit RGB, rows top first, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

struct Decoded {
  Status status = Status::Ok;
  Picture picture;  // empty unless status is Ok
};

fs::path TestData(const std::string& relative);                                       // under DODO_TESTDATA_DIR
fs::path RegressionDir(const std::string& kind);                                      // tests/regressions/<kind>
std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension);  // sorted; "" = all

std::vector<std::uint8_t> ReadBytes(const fs::path& file);
void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes);

// A fresh folder for this test process's generated files (removed at exit).
fs::path ScratchDir();

Picture PictureFromCanvas(Canvas& canvas);
Decoded DecodeGifBytes(const std::vector<std::uint8_t>& bytes);
Decoded DecodeJpegBytes(const std::vector<std::uint8_t>& bytes, JpegMarkers* markers = nullptr);

// Binary PPM (P6) or PGM (P5, expanded to RGB), 8-bit.
std::optional<Picture> ReadPnm(const fs::path& file);
void WritePpm(const fs::path& file, const Picture& picture);

// The Debian tools, by their full paths: another `convert` or `python3` may
// come first on PATH.
inline constexpr const char* kPython = "/usr/bin/python3";
inline constexpr const char* kConvert = "/usr/bin/convert";
inline constexpr const char* kCjpeg = "/usr/bin/cjpeg";
inline constexpr const char* kDjpeg = "/usr/bin/djpeg";
bool HaveTool(const char* path);
bool HavePillow();

std::string Quote(const fs::path& path);
int RunShell(const std::string& command);  // through /bin/sh, output discarded; the exit status

std::string PythonString(const fs::path& path);  // a Python string literal

// Runs a Python script with Pillow; true if it exited 0.
bool RunPython(const std::string& script);

// Decodes every (input, output) pair with Pillow: the first frame, composited
// over white, saved as PPM.
bool PillowOverWhite(const std::vector<std::pair<fs::path, fs::path>>& jobs);

// The largest per-channel difference; a size mismatch gives 256.
int MaxDifference(const Picture& a, const Picture& b);
// A description of the first pixels that differ by more than `tolerance`.
std::string DescribeDifferences(const Picture& actual, const Picture& expected, int tolerance);

// A picture of the given size with smooth colour changes and some texture:
// neither flat nor noise, so that every codec path does some work.
Picture GradientPicture(int width, int height, unsigned seed = 1);

}  // namespace nv::test
