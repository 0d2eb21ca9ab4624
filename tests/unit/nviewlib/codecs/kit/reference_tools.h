#pragma once

// The reference decoders and encoders the codec tests run: Debian's
// ImageMagick, Pillow, netpbm and libjpeg-turbo tools, called by their full
// paths (a stand-in `convert` or another `python3` may come first on PATH),
// through one shell quoting.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/picture.h"

namespace nv::test {

inline constexpr const char* kPython = "/usr/bin/python3";
inline constexpr const char* kConvert = "/usr/bin/convert";
inline constexpr const char* kCjpeg = "/usr/bin/cjpeg";
inline constexpr const char* kDjpeg = "/usr/bin/djpeg";
std::string Netpbm(const std::string& tool);  // /usr/bin/<tool>

bool HaveTool(const std::string& path);
bool HavePillow();  // python3 that imports PIL; asked once

// A path as one word for /bin/sh, whatever it holds.
std::string Quote(const std::filesystem::path& path);
// A path as a Python string literal.
std::string PythonString(const std::filesystem::path& path);

// Runs a command line through /bin/sh, its output and messages discarded;
// its exit status, or -1 when it did not exit.
int RunShell(const std::string& command);
// Runs a Python script; true when it exited 0.
bool RunPython(const std::string& script);

// Decodes every (input, output) pair with Pillow, its first frame, into a
// netpbm file: over white as a PPM, or as a PAM with its alpha.
enum class PillowOutput { OverWhite, WithAlpha };
bool PillowDecodeAll(const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& jobs,
                     PillowOutput output);
// One file, with its alpha, read back.
std::optional<Picture> PillowDecode(const std::filesystem::path& input, const std::filesystem::path& pam);

// A netpbm converter (`tool input > output`), its result read back.
std::optional<Picture> NetpbmDecode(const std::string& tool, const std::filesystem::path& input,
                                    const std::filesystem::path& output);

// djpeg's decoding of a JPEG file (grey widened to RGB), if it wrote a whole
// picture.
std::optional<Picture> DjpegDecode(const std::filesystem::path& jpeg, const std::filesystem::path& pnm);

}  // namespace nv::test
