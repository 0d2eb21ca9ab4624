#include "PcxInterleave.h"

#include <array>
#include <cstddef>

#include "Cpu.h"

#if NV_CPU_X86
#include <tmmintrin.h>
#endif

namespace nv::pcx {

namespace {

#if NV_CPU_X86
// Where each byte of 16 BGR pixels (three 16-byte stores) comes from in each
// plane's 16 bytes; 0x80 gives 0, for the other planes' bytes.
struct InterleaveMasks {
  std::array<std::array<std::array<std::uint8_t, 16>, 3>, 3> from{};  // [store][plane: blue, green, red]
};

constexpr InterleaveMasks MakeInterleaveMasks() {
  InterleaveMasks masks{};
  for (std::size_t store = 0; store < 3; ++store) {
    for (std::size_t plane = 0; plane < 3; ++plane) {
      for (std::size_t j = 0; j < 16; ++j) {
        const std::size_t at = store * 16 + j;
        masks.from[store][plane][j] = at % 3 == plane ? static_cast<std::uint8_t>(at / 3) : std::uint8_t{0x80};
      }
    }
  }
  return masks;
}

constexpr InterleaveMasks kInterleave = MakeInterleaveMasks();

// Sixteen pixels at a time; returns how many were done.
__attribute__((target("ssse3"))) int InterleaveSixteens(const std::uint8_t* red, const std::uint8_t* green,
                                                        const std::uint8_t* blue, int width, std::uint8_t* out) {
  __m128i masks[3][3];
  for (std::size_t store = 0; store < 3; ++store) {
    for (std::size_t plane = 0; plane < 3; ++plane) {
      masks[store][plane] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kInterleave.from[store][plane].data()));
    }
  }
  int x = 0;
  for (; x + 16 <= width; x += 16, out += 48) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blue + x));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(green + x));
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(red + x));
    for (std::size_t store = 0; store < 3; ++store) {
      const __m128i bgr =
          _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, masks[store][0]), _mm_shuffle_epi8(g, masks[store][1])),
                       _mm_shuffle_epi8(r, masks[store][2]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * store), bgr);
    }
  }
  return x;
}

#endif

// From pixel `x` on, one by one.
void InterleaveFrom(int x, const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                    std::uint8_t* out) {
  for (out += 3 * static_cast<std::size_t>(x); x < width; ++x, out += 3) {
    out[0] = blue[x];
    out[1] = green[x];
    out[2] = red[x];
  }
}

}  // namespace

void InterleavePlanesPlain(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                           std::uint8_t* out) {
  InterleaveFrom(0, red, green, blue, width, out);
}

void InterleavePlanesSsse3(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                           std::uint8_t* out) {
#if NV_CPU_X86
  InterleaveFrom(InterleaveSixteens(red, green, blue, width, out), red, green, blue, width, out);
#else
  InterleavePlanesPlain(red, green, blue, width, out);
#endif
}

void InterleavePlanes(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue, int width,
                      std::uint8_t* out) {
  static const bool ssse3 = cpu::Has(cpu::Feature::Ssse3);
  if (ssse3) {
    InterleavePlanesSsse3(red, green, blue, width, out);
  } else {
    InterleavePlanesPlain(red, green, blue, width, out);
  }
}

}  // namespace nv::pcx
