#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ByteReader.h"
#include "Status.h"

namespace nv::tga {

// Walks a TGA pixel stream, raw or run-length encoded, and hands it to
// `sink(const std::uint8_t* pixel, std::uint64_t count, bool repeat)` piece
// by piece: `count` copies of one pixel when `repeat`, else `count`
// consecutive pixels. The stream is one sequence over the whole picture, so
// packets run on from one row into the next; a packet that runs past the
// last pixel is cut there. Returns Truncated when the data end before the
// picture does, having handed over only what was there.
template <typename Sink>
Status WalkPixelStream(std::span<const std::uint8_t> data, std::size_t offset, bool rle, std::size_t pixelBytes,
                       std::uint64_t rowPixels, std::uint64_t rows, Sink&& sink) {
  ByteReader in(data);
  in.Seek(offset);
  if (!rle) {
    // One piece per row keeps each piece small and the size checks exact.
    for (std::uint64_t row = 0; row < rows; ++row) {
      const auto bytes = in.Bytes(static_cast<std::size_t>(rowPixels * pixelBytes));
      if (bytes.empty()) return Status::Truncated;
      sink(bytes.data(), rowPixels, false);
    }
    return Status::Ok;
  }
  const std::uint64_t total = rowPixels * rows;
  std::uint64_t done = 0;
  while (done < total) {
    const std::uint8_t packet = in.U8();
    if (in.Failed()) return Status::Truncated;
    const std::uint64_t count = std::min<std::uint64_t>((packet & 0x7Fu) + 1u, total - done);
    const bool repeat = (packet & 0x80) != 0;
    const auto bytes = in.Bytes(repeat ? pixelBytes : static_cast<std::size_t>(count) * pixelBytes);
    if (bytes.empty()) return Status::Truncated;
    sink(bytes.data(), count, repeat);
    done += count;
  }
  return Status::Ok;
}

}  // namespace nv::tga
