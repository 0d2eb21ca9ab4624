#pragma once

#include <cstddef>
#include <cstdint>

// The pixel layouts a TGA file stores, each read by a small converter with
// the same shape, so that the decoding loops are written once as templates
// and chosen once per picture, not once per pixel.
namespace nv::tga {

struct Bgra {
  std::uint8_t b, g, r, a;
};

inline std::uint8_t Expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// 5-5-5 in a little-endian word; bit 15 is alpha only when the descriptor
// declares an attribute bit.
struct Bgr555 {
  static constexpr std::size_t kBytes = 2;
  static constexpr bool kHasAlphaChannel = true;
  bool useAlpha = false;
  static std::uint8_t AlphaOf(const std::uint8_t* p) { return (p[1] & 0x80) != 0 ? 255 : 0; }
  Bgra operator()(const std::uint8_t* p) const {
    const unsigned v = p[0] | (p[1] << 8);
    return {Expand5(v & 31), Expand5((v >> 5) & 31), Expand5((v >> 10) & 31),
            useAlpha ? AlphaOf(p) : std::uint8_t{255}};
  }
};

struct Bgr888 {
  static constexpr std::size_t kBytes = 3;
  static constexpr bool kHasAlphaChannel = false;
  static std::uint8_t AlphaOf(const std::uint8_t*) { return 255; }
  Bgra operator()(const std::uint8_t* p) const { return {p[0], p[1], p[2], 255}; }
};

struct Bgra8888 {
  static constexpr std::size_t kBytes = 4;
  static constexpr bool kHasAlphaChannel = true;
  bool useAlpha = false;
  static std::uint8_t AlphaOf(const std::uint8_t* p) { return p[3]; }
  Bgra operator()(const std::uint8_t* p) const { return {p[0], p[1], p[2], useAlpha ? p[3] : std::uint8_t{255}}; }
};

struct Grey8 {
  static constexpr std::size_t kBytes = 1;
  static constexpr bool kHasAlphaChannel = false;
  static std::uint8_t AlphaOf(const std::uint8_t*) { return 255; }
  Bgra operator()(const std::uint8_t* p) const { return {p[0], p[0], p[0], 255}; }
};

struct GreyAlpha88 {
  static constexpr std::size_t kBytes = 2;
  static constexpr bool kHasAlphaChannel = true;
  bool useAlpha = false;
  static std::uint8_t AlphaOf(const std::uint8_t* p) { return p[1]; }
  Bgra operator()(const std::uint8_t* p) const { return {p[0], p[0], p[0], useAlpha ? p[1] : std::uint8_t{255}}; }
};

// Indexes into a table that covers every possible index (out-of-map ones
// are black), so a lookup needs no range check.
struct Index8 {
  static constexpr std::size_t kBytes = 1;
  static constexpr bool kHasAlphaChannel = false;  // alpha lives in the table
  const Bgra* table = nullptr;
  static std::uint8_t AlphaOf(const std::uint8_t*) { return 255; }
  Bgra operator()(const std::uint8_t* p) const { return table[p[0]]; }
};

struct Index16 {
  static constexpr std::size_t kBytes = 2;
  static constexpr bool kHasAlphaChannel = false;
  const Bgra* table = nullptr;
  static std::uint8_t AlphaOf(const std::uint8_t*) { return 255; }
  Bgra operator()(const std::uint8_t* p) const { return table[p[0] | (p[1] << 8)]; }
};

}  // namespace nv::tga
