#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace nv {

// A colour in the canvas's byte order.
using Bgr = std::array<std::uint8_t, 3>;

// The colours of an indexed picture, one for every 8-bit index: the entries a
// file does not give stay black, so an index its palette does not cover shows
// black and a lookup needs no range check.
class Palette {
 public:
  static constexpr int kSize = 256;

  // Index i is the grey of level i: an 8-bit picture without colours of its own.
  static Palette Greys() {
    Palette greys;
    for (int i = 0; i < kSize; ++i) {
      const auto level = static_cast<std::uint8_t>(i);
      greys.entries_[static_cast<std::size_t>(i)] = {level, level, level};
    }
    return greys;
  }

  void Set(std::uint8_t index, const Bgr& colour) { entries_[index] = colour; }
  const Bgr& operator[](std::uint8_t index) const { return entries_[index]; }
  // Writes colour `index` as the canvas pixel at `bgr`.
  void Put(std::uint8_t* bgr, std::uint8_t index) const { std::memcpy(bgr, entries_[index].data(), 3); }

 private:
  std::array<Bgr, kSize> entries_{};
};

}  // namespace nv
