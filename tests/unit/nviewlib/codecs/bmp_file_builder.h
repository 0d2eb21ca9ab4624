#pragma once

// A writer of small bitmap files, field by field, for the BMP decoder tests.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codecs/Decoder.h"

namespace bmptest {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;  // 0xRRGGBB, as ExactRowCanvas::Pixel gives
inline constexpr std::uint32_t kBlack = 0x000000;

inline void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Packs palette indices of `bits` bits, leftmost pixel in the high bits, and
// pads the row to 4 bytes.
inline std::vector<std::uint8_t> PackIndexRow(const std::vector<unsigned>& indices, int bits) {
  std::vector<std::uint8_t> row((indices.size() * static_cast<std::size_t>(bits) + 31) / 32 * 4, 0);
  for (std::size_t x = 0; x < indices.size(); ++x) {
    const std::size_t bit = x * static_cast<std::size_t>(bits);
    row[bit / 8] |= static_cast<std::uint8_t>(indices[x] << (8 - bits - static_cast<int>(bit % 8)));
  }
  return row;
}

// A bitmap file described field by field; Bytes() writes it.
struct BmpFile {
  enum class Wrapper { File, Array, None };  // "BM" file, OS/2 "BA" array, bare .dib

  Wrapper wrapper = Wrapper::File;
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::vector<std::uint32_t> masksAfterHeader;
  std::array<std::uint32_t, 4> headerMasks{};  // red, green, blue, alpha, for headers of 52 bytes and more
  std::vector<std::uint8_t> pixels;
  std::optional<std::uint32_t> pixelOffset;  // the file header's field; default: where the pixels are
  std::uint32_t fileSizeField = 0;           // default: the real size

  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> info;
    Put32(info, headerSize);
    if (headerSize == 12) {
      Put16(info, static_cast<std::uint32_t>(width));
      Put16(info, static_cast<std::uint32_t>(height));
      Put16(info, planes);
      Put16(info, bits);
    } else {
      Put32(info, static_cast<std::uint32_t>(width));
      Put32(info, static_cast<std::uint32_t>(height));
      Put16(info, planes);
      Put16(info, bits);
      Put32(info, compression);
      Put32(info, static_cast<std::uint32_t>(pixels.size()));
      Put32(info, 2835);
      Put32(info, 2835);
      Put32(info, colorsUsed);
      Put32(info, 0);
      for (const std::uint32_t mask : headerMasks) Put32(info, mask);
      while (info.size() < 124) info.push_back(0);  // colour space, gamma, intent, profile: zero
      info.resize(headerSize);
    }
    for (const std::uint32_t mask : masksAfterHeader) Put32(info, mask);
    for (const std::uint32_t colour : palette) {
      info.push_back(static_cast<std::uint8_t>(colour));
      info.push_back(static_cast<std::uint8_t>(colour >> 8));
      info.push_back(static_cast<std::uint8_t>(colour >> 16));
      if (headerSize != 12) info.push_back(0);
    }

    std::vector<std::uint8_t> out;
    if (wrapper == Wrapper::Array) {
      out.push_back('B');
      out.push_back('A');
      Put32(out, 40);  // size of this array header and the file header
      Put32(out, 0);   // no next bitmap
      Put32(out, 0);   // display size
    }
    if (wrapper != Wrapper::None) {
      const auto start = static_cast<std::uint32_t>(out.size());
      const auto realOffset = static_cast<std::uint32_t>(start + 14 + info.size());
      out.push_back('B');
      out.push_back('M');
      Put32(out, fileSizeField != 0 ? fileSizeField : static_cast<std::uint32_t>(realOffset + pixels.size()));
      Put32(out, 0);
      Put32(out, pixelOffset.value_or(realOffset));
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

inline nv::Status Decode(const std::vector<std::uint8_t>& bytes, nv::Canvas& canvas) {
  return nv::DecodeBmp(std::span<const std::uint8_t>(bytes), canvas);
}

}  // namespace bmptest
