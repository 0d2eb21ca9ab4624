// The interleave of a 24-bit PCX line's planes into BGR pixels: the SSSE3
// way against the plain one, and both against the definition, at widths
// around the sixteen pixels the fast way takes at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "codecs/Cpu.h"
#include "codecs/PcxInterleave.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Interleave = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, int, std::uint8_t*);

// One marker byte past the pixels shows a write past them.
Bytes Interleaved(Interleave interleave, const Bytes& red, const Bytes& green, const Bytes& blue, int width) {
  Bytes out(3 * static_cast<std::size_t>(width) + 1, 0xEE);
  interleave(red.data(), green.data(), blue.data(), width, out.data());
  return out;
}

TEST(PcxInterleave, EveryWayGivesBlueGreenRedPixels) {
  std::mt19937 random(3);
  const bool ssse3 = nv::cpu::Has(nv::cpu::Feature::Ssse3);
  for (const int width : {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 100, 257}) {
    SCOPED_TRACE(width);
    Bytes red(static_cast<std::size_t>(width)), green(red.size()), blue(red.size());
    for (std::size_t i = 0; i < red.size(); ++i) {
      red[i] = static_cast<std::uint8_t>(random());
      green[i] = static_cast<std::uint8_t>(random());
      blue[i] = static_cast<std::uint8_t>(random());
    }
    Bytes expected;
    for (std::size_t i = 0; i < red.size(); ++i) expected.insert(expected.end(), {blue[i], green[i], red[i]});
    expected.push_back(0xEE);
    EXPECT_EQ(Interleaved(nv::pcx::InterleavePlanesPlain, red, green, blue, width), expected);
    EXPECT_EQ(Interleaved(nv::pcx::InterleavePlanes, red, green, blue, width), expected);
    if (ssse3) {
      EXPECT_EQ(Interleaved(nv::pcx::InterleavePlanesSsse3, red, green, blue, width), expected);
    }
  }
}

}  // namespace
