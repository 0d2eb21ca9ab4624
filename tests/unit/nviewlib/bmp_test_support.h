#pragma once

// Helpers for the BMP decoder tests: a canvas that records what the decoder
// did to it, and a writer of small bitmap files, field by field.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codecs/Decoder.h"

namespace bmptest {

// Sentinel in each row's padding: a decoder that writes past the last pixel
// of a row changes it.
inline constexpr std::uint8_t kPaddingSentinel = 0xA5;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;

class TestCanvas final : public nv::Canvas {
 public:
  explicit TestCanvas(nv::Status refusal = nv::Status::Ok) : refusal_(refusal) {}

  nv::Status Allocate(int width, int height) override {
    ++allocations;
    if (width <= 0 || height <= 0 || width > nv::kMaxDimension || height > nv::kMaxDimension ||
        std::int64_t{width} * height > nv::kMaxPixels) {
      return nv::Status::TooLarge;
    }
    if (refusal_ != nv::Status::Ok) return refusal_;
    width_ = width;
    height_ = height;
    stride_ = nv::BgrStride(width) + 4;  // room for a sentinel in every row
    bytes_.assign(stride_ * static_cast<std::size_t>(height), kPaddingSentinel);
    for (int y = 0; y < height; ++y) std::fill_n(Row(y), static_cast<std::size_t>(width) * 3, std::uint8_t{0xFF});
    return nv::Status::Ok;
  }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  std::size_t Stride() const override { return stride_; }
  std::uint8_t* Row(int y) override { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }

  // 0xRRGGBB of the pixel at column x of row y (0 is the top row).
  std::uint32_t Pixel(int x, int y) const {
    const std::uint8_t* p = bytes_.data() + static_cast<std::size_t>(y) * stride_ + 3 * static_cast<std::size_t>(x);
    return (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }

  // Every pixel, top row first.
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }

  bool PaddingIntact() const {
    for (int y = 0; y < height_; ++y) {
      const auto* row = bytes_.data() + static_cast<std::size_t>(y) * stride_;
      if (!std::all_of(row + 3 * static_cast<std::size_t>(width_), row + stride_,
                       [](std::uint8_t b) { return b == kPaddingSentinel; })) {
        return false;
      }
    }
    return true;
  }

  int allocations = 0;

 private:
  nv::Status refusal_;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

inline const char* StatusName(nv::Status status) {
  switch (status) {
    case nv::Status::Ok:
      return "Ok";
    case nv::Status::NotRecognised:
      return "NotRecognised";
    case nv::Status::BadHeader:
      return "BadHeader";
    case nv::Status::Unsupported:
      return "Unsupported";
    case nv::Status::Truncated:
      return "Truncated";
    case nv::Status::TooLarge:
      return "TooLarge";
    case nv::Status::BadRle:
      return "BadRle";
    case nv::Status::BadData:
      return "BadData";
    case nv::Status::OutOfMemory:
      return "OutOfMemory";
    case nv::Status::IoError:
      return "IoError";
    case nv::Status::NoPicture:
      return "NoPicture";
  }
  return "?";
}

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

inline nv::Status Decode(const std::vector<std::uint8_t>& bytes, TestCanvas& canvas) {
  return nv::DecodeBmp(std::span<const std::uint8_t>(bytes), canvas);
}

}  // namespace bmptest
