#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "codecs/Status.h"

namespace nv {

// No picture the library accepts needs a larger file (120 megapixels at 32
// bits are 480 MB); anything bigger is refused before it is read.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{1} << 30;

// Reads a whole file. IoError when it cannot be opened or read, TooLarge past
// kMaxFileBytes, OutOfMemory when the bytes do not fit.
Status ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);

// Reads what is left of an open stream (a pipe, a device) to its end, with
// the same limit and results.
Status ReadStreamBytes(std::FILE* stream, std::vector<std::uint8_t>& bytes);

}  // namespace nv
