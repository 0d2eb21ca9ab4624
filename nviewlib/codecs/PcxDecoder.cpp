// PCX (ZSoft Paintbrush) decoding, versions 0 to 5: indexed pictures of 1,
// 2, 4 or 8 bits, packed in one plane or split over up to four planes (EGA
// 16 colours is 1 bit x 4 planes); 8-bit with the 256-colour palette at the
// end of the file; 24-bit in three planes and RGBA in four.
//
// Choices:
// - The RLE stream has no end marker and old encoders often stop early, so
//   a picture whose data run out is decoded as far as the data go and the
//   rest stays white (Incomplete). A file too short to hold the picture even at the best
//   possible compression is refused before anything is allocated.
// - Colours of indexed pictures: 1 bit in one plane is black and white (the
//   header palette of such files is mostly junk); up to 4 bits use the header
//   palette, or the standard EGA colours when that palette is all black or
//   the version (3) says it is absent; 2 bits in one plane (CGA) likewise
//   use the header's first four colours, or the standard CGA set black, cyan,
//   magenta, white when they are all black: writers since Paintbrush store
//   real colours there, and the older CGA register encoding was never read
//   the same way by any two programs.
// - 8-bit indexes use the palette after the 0x0C marker 769 bytes before the
//   end; without that marker they are grey levels.
// - A fourth 8-bit plane is alpha, composited over white; when it is zero
//   everywhere the picture is taken as opaque.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "Alpha.h"
#include "Decoder.h"
#include "Palette.h"
#include "PcxHeader.h"
#include "PcxInterleave.h"
#include "PcxRle.h"

namespace nv {

namespace {

using Rgb = std::array<std::uint8_t, 3>;  // the order of PCX's palettes

constexpr std::size_t kVgaPaletteSize = 769;  // 0x0C marker and 256 RGB triplets

constexpr std::array<Rgb, 16> kEgaColours = {{{0x00, 0x00, 0x00},
                                              {0x00, 0x00, 0xAA},
                                              {0x00, 0xAA, 0x00},
                                              {0x00, 0xAA, 0xAA},
                                              {0xAA, 0x00, 0x00},
                                              {0xAA, 0x00, 0xAA},
                                              {0xAA, 0x55, 0x00},
                                              {0xAA, 0xAA, 0xAA},
                                              {0x55, 0x55, 0x55},
                                              {0x55, 0x55, 0xFF},
                                              {0x55, 0xFF, 0x55},
                                              {0x55, 0xFF, 0xFF},
                                              {0xFF, 0x55, 0x55},
                                              {0xFF, 0x55, 0xFF},
                                              {0xFF, 0xFF, 0x55},
                                              {0xFF, 0xFF, 0xFF}}};

constexpr std::array<Rgb, 4> kCgaColours = {
    {{0x00, 0x00, 0x00}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}};

enum class Layout { Indexed, ThreePlanes, FourPlanes };

bool HasVgaPalette(std::span<const std::uint8_t> data) {
  return data.size() >= kPcxHeaderSize + kVgaPaletteSize && data[data.size() - kVgaPaletteSize] == 0x0C;
}

// The colours of an indexed picture; entries past the ones the depth can
// reach stay black.
Palette MakePalette(const PcxHeader& h, std::span<const std::uint8_t> data) {
  Palette palette;
  const auto set = [&](std::size_t index, const Rgb& c) {
    palette.Set(static_cast<std::uint8_t>(index), {c[2], c[1], c[0]});
  };
  const int indexBits = h.bitsPerPixel * h.planes;
  if (indexBits == 1) {
    set(1, {0xFF, 0xFF, 0xFF});
  } else if (indexBits == 8) {
    if (!HasVgaPalette(data)) return Palette::Greys();
    const std::uint8_t* p = data.data() + data.size() - kVgaPaletteSize + 1;
    for (std::size_t i = 0; i < Palette::kSize; ++i, p += 3) set(i, {p[0], p[1], p[2]});
  } else {
    const std::size_t colours = std::size_t{1} << indexBits;
    const bool blank =
        std::all_of(h.egaPalette.begin(), h.egaPalette.begin() + colours * 3, [](std::uint8_t v) { return v == 0; });
    for (std::size_t i = 0; i < colours; ++i) {
      if (h.version == 3 || blank) {
        set(i, (h.bitsPerPixel == 2 && h.planes == 1) ? kCgaColours[i] : kEgaColours[i]);
      } else {
        set(i, {h.egaPalette[i * 3], h.egaPalette[i * 3 + 1], h.egaPalette[i * 3 + 2]});
      }
    }
  }
  return palette;
}

struct LineFormat {
  Layout layout = Layout::Indexed;
  int width = 0;
  int bits = 0;  // per plane
  int planes = 0;
  std::size_t planeBytes = 0;
  bool useAlpha = false;
};

// One decoded line (all planes, padding included) onto a canvas row.
void ConvertLine(const LineFormat& f, const std::uint8_t* line, const Palette& palette, std::uint8_t* out) {
  const std::size_t stride = f.planeBytes;
  switch (f.layout) {
    case Layout::ThreePlanes:
      pcx::InterleavePlanes(line, line + stride, line + 2 * stride, f.width, out);
      return;
    case Layout::FourPlanes:
      for (int x = 0; x < f.width; ++x, out += 3) {
        const std::uint8_t alpha = f.useAlpha ? line[3 * stride + x] : std::uint8_t{255};
        PutPixel(out, line[2 * stride + x], line[stride + x], line[x], alpha);
      }
      return;
    case Layout::Indexed:
      break;
  }
  if (f.bits == 8) {
    for (int x = 0; x < f.width; ++x, out += 3) palette.Put(out, line[x]);
    return;
  }
  // Packed and planar: plane p holds bits p*bits upwards of each index.
  const unsigned mask = (1u << f.bits) - 1u;
  for (int x = 0; x < f.width; ++x, out += 3) {
    const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(f.bits);
    const unsigned shift = 8u - static_cast<unsigned>(f.bits) - static_cast<unsigned>(bit % 8);
    unsigned index = 0;
    for (int p = 0; p < f.planes; ++p) {
      index |= ((line[p * stride + bit / 8] >> shift) & mask) << (p * f.bits);
    }
    palette.Put(out, static_cast<std::uint8_t>(index));
  }
}

// Whether the alpha plane is meant (AlphaSurvey); reads the stream as far as
// it needs to.
bool AlphaMeant(std::span<const std::uint8_t> body, const PcxHeader& h, const LineFormat& f, std::uint8_t* line) {
  pcx::LineSource source(body, h.rle);
  const std::size_t lineBytes = f.planeBytes * static_cast<std::size_t>(f.planes);
  AlphaSurvey alpha;
  for (int y = 0; y < h.height && !alpha.Meant(); ++y) {
    const std::size_t got = source.Fill(line, lineBytes);
    const std::size_t alphaStart = 3 * f.planeBytes;
    const std::size_t alphaEnd = std::min(got, alphaStart + static_cast<std::size_t>(f.width));
    for (std::size_t i = alphaStart; i < alphaEnd && !alpha.Meant(); ++i) alpha.See(line[i]);
    if (got < lineBytes) break;
  }
  return alpha.Meant();
}

}  // namespace

Status DecodePcx(std::span<const std::uint8_t> data, Canvas& canvas) {
  PcxHeader h;
  if (const Status s = ParsePcxHeader(data, h); s != Status::Ok) return s;
  if (const Status s = CheckDimensions(h.width, h.height); s != Status::Ok) return s;

  LineFormat f;
  f.width = h.width;
  f.bits = h.bitsPerPixel;
  f.planes = h.planes;
  f.planeBytes = static_cast<std::size_t>(h.bytesPerLine);
  if (h.bitsPerPixel == 8 && h.planes == 3) f.layout = Layout::ThreePlanes;
  if (h.bitsPerPixel == 8 && h.planes == 4) f.layout = Layout::FourPlanes;
  const bool vgaPalette = f.layout == Layout::Indexed && h.bitsPerPixel * h.planes == 8 && HasVgaPalette(data);

  // The lines end where the 256-colour palette begins.
  std::span<const std::uint8_t> body = data.subspan(kPcxHeaderSize);
  if (vgaPalette) body = body.first(body.size() - kVgaPaletteSize);
  const std::uint64_t lineBytes = f.planeBytes * static_cast<std::uint64_t>(f.planes);
  const std::uint64_t pictureBytes = lineBytes * static_cast<std::uint64_t>(h.height);
  // Without RLE the data must hold every line; with it, at least enough
  // input to make them, so that a tiny file cannot make us allocate a lot.
  if (body.size() < pcx::MinimumEncodedSize(pictureBytes, h.rle)) return Status::Truncated;

  std::unique_ptr<std::uint8_t[]> line(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(lineBytes)]);
  if (!line) return Status::OutOfMemory;
  if (f.layout == Layout::FourPlanes) f.useAlpha = AlphaMeant(body, h, f, line.get());
  const Palette palette = f.layout == Layout::Indexed ? MakePalette(h, data) : Palette{};

  // Every row gets its pixels or, past the end of the data, white: the
  // canvas need not be filled first.
  if (const Status s = canvas.AllocateUnfilled(h.width, h.height); s != Status::Ok) return s;
  // A line cut short still shows when the bytes that hold its pixels are
  // all there (the last plane's padding may be missing).
  const std::size_t lastPixelByte =
      (lineBytes - f.planeBytes) + (static_cast<std::size_t>(h.width) * static_cast<std::size_t>(f.bits) + 7) / 8;
  pcx::LineSource source(body, h.rle);
  int shown = 0;  // lines whose pixels are all there
  while (shown < h.height) {
    const std::size_t got = source.Fill(line.get(), static_cast<std::size_t>(lineBytes));
    if (got < lastPixelByte) break;
    ConvertLine(f, line.get(), palette, canvas.Row(shown++));
    if (got < lineBytes) break;
  }
  if (shown == h.height) return Status::Ok;
  const std::size_t rowBytes = static_cast<std::size_t>(h.width) * 3;
  for (int y = shown; y < h.height; ++y) std::memset(canvas.Row(y), 0xFF, rowBytes);
  return Status::Incomplete;
}

}  // namespace nv
