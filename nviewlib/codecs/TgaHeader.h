#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "Status.h"

namespace nv {

// The fields of a TGA file header that decoding needs, already checked for
// consistency. TGA has no signature, so the checks here are what tells a
// TGA file from any other: they are strict on purpose.
struct TgaHeader {
  enum class Kind { ColourMapped, TrueColour, Grey };

  Kind kind = Kind::TrueColour;
  bool rle = false;
  int width = 0;
  int height = 0;
  int pixelBits = 0;         // 8, 15, 16, 24 or 32
  int alphaBits = 0;         // descriptor bits 0-3
  bool topFirst = false;     // descriptor bit 5: the first stored row is the top one
  bool rightToLeft = false;  // descriptor bit 4: rows are stored right to left

  // The colour map, present in colour-mapped pictures (and sometimes, unused, in others).
  int mapFirstEntry = 0;
  int mapLength = 0;
  int mapEntryBits = 0;  // 8 (grey), 15, 16, 24 or 32
  std::size_t mapOffset = 0;

  std::size_t pixelOffset = 0;  // where the picture data start
};

inline constexpr std::size_t kTgaHeaderSize = 18;

// Reads and checks the 18-byte header, the image ID length and the colour
// map's extent. NotRecognised: the bytes cannot be a TGA header; BadHeader: a
// TGA header with an impossible field; Unsupported: interleaved rows;
// Truncated: the file ends inside the header, ID field or colour map.
Status ParseTgaHeader(std::span<const std::uint8_t> data, TgaHeader& header);

}  // namespace nv
