#pragma once

// A 24-bit PCX line holds its red, green and blue planes one after another;
// the canvas wants BGR pixels.

#include <cstdint>

namespace nv::pcx {

// The red, green and blue planes of a line of `width` pixels as BGR pixels
// at `out`: sixteen pixels at a time where the processor can (SSSE3,
// cpu::Has), the rest one by one.
void InterleavePlanes(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                      std::uint8_t* out);

// The two ways, for the tests, which compare them: the plain one, and the
// SSSE3 one (only where cpu::Has(cpu::Feature::Ssse3)).
void InterleavePlanesPlain(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                           std::uint8_t* out);
void InterleavePlanesSsse3(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                           std::uint8_t* out);

}  // namespace nv::pcx
