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

  // The TGA 2.0 extension area's attributes type (0 no alpha, 1 and 2
  // undefined data in the alpha bits, 3 alpha, 4 pre-multiplied alpha);
  // -1 when the file has no extension area.
  int attributesType = -1;
  // Whether the fourth byte (or the attribute bit) of a pixel is alpha: the
  // descriptor must declare alpha bits, and an extension area must not say
  // that they hold none.
  bool PixelsHaveAlpha() const { return alphaBits > 0 && AlphaNotDenied(); }
  // Whether an extension area, where there is one, allows alpha at all.
  bool AlphaNotDenied() const { return attributesType < 0 || attributesType >= 3; }
};

inline constexpr std::size_t kTgaHeaderSize = 18;

// Reads and checks the 18-byte header, the image ID length and the colour
// map's extent. NotRecognised: the bytes cannot be a TGA header; BadHeader: a
// TGA header with an impossible field; Unsupported: interleaved rows;
// Truncated: the file ends inside the header, ID field or colour map.
Status ParseTgaHeader(std::span<const std::uint8_t> data, TgaHeader& header);

}  // namespace nv
