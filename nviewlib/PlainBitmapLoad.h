#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "codecs/Canvas.h"
#include "codecs/Status.h"
#include "codecs/TaskRunner.h"

namespace nv {

// Files below this size are read whole and decoded as any other: their rows
// are too few to share out.
inline constexpr std::uint64_t kMinPlainBitmapBytes = std::uint64_t{512} << 10;

// A complete uncompressed 24-bit bitmap holds its rows exactly as the canvas
// does (BGR, padded to four bytes), only bottom row first. Its rows are read
// from the file straight into the canvas, in bands that `runner`'s threads
// read and put in order at once, with no copy of the whole file in memory:
// the canvas is the same as DecodeBmp makes from the file's bytes. Any other
// file gives nullopt, and the caller reads and decodes it as usual;
// otherwise the load's status, with `canvas` made by `makeCanvas` holding
// the picture when it is Ok.
std::optional<Status> LoadPlainBitmap(const std::filesystem::path& path,
                                      const std::function<std::unique_ptr<Canvas>()>& makeCanvas,
                                      std::unique_ptr<Canvas>& canvas, TaskRunner& runner);

}  // namespace nv
