#pragma once

// The netpbm files the reference tools write and read: the one reader of the
// codec tests, and a PPM writer for the pictures they feed to the tools.

#include <filesystem>
#include <optional>

#include "kit/picture.h"

namespace nv::test {

// Reads P5 (grey), P6 (RGB) and P7 (PAM: GRAYSCALE, RGB, with or without
// alpha) at up to 8 bits, comments allowed. Grey is widened to RGB; a file
// with alpha gives 4 channels, one without 3; the file's maximum value is
// kept. Nothing when the file is missing, malformed or short.
std::optional<Picture> ReadNetpbm(const std::filesystem::path& file);

// A binary PPM of an 8-bit RGB picture.
void WritePpm(const std::filesystem::path& file, const Picture& picture);

}  // namespace nv::test
