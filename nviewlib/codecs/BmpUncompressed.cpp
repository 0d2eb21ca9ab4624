/*
 * Turns uncompressed bitmap rows into canvas rows of three-byte BGR pixels. DecodeUncompressed
 * picks one row routine from the bit count and encoding, and ForEachStoredRow feeds it the stored
 * rows that the data reach, each with its count of whole pixels. Pixels described by channel masks
 * may take two passes: the first looks for a nonzero alpha, the second paints. HoldsEveryPixel
 * uses the same row arithmetic, so a caller can tell beforehand whether the canvas will be written
 * completely.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Alpha.h"
#include "BmpPixels.h"

namespace nv::bmp {
namespace {

// One channel of a bitfields pixel, scaled from its mask's width to 8 bits
// with rounding, so that a full 5-bit value is 255, not 248.
class ChannelScale {
 public:
  // The zero test matters: countr_zero(0) is 32, and shifting a 32-bit value that far is
  // undefined. Mask 0x7C00 gives shift 10 and max_ 31.
  explicit ChannelScale(std::uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), max_(mask >> shift_) {
    if (max_ != 0 && max_ <= kTableLimit) {
      table_.resize(std::size_t{max_} + 1);
      for (std::uint32_t value = 0; value <= max_; ++value) table_[value] = Scale(value);
    }
  }

  bool Present() const { return max_ != 0; }

  std::uint8_t operator()(std::uint32_t pixel) const {
    // A mask with gaps still gives a value no greater than max_.
    const std::uint32_t value = (pixel & mask_) >> shift_;
    if (!table_.empty()) return table_[value];
    // The table is empty for an absent channel as well as for a very wide one; the absent one must
    // not reach Scale, which divides by max_.
    return max_ == 0 ? 0 : Scale(value);
  }

 private:
  // Wider channels are scaled on the fly rather than through a table of
  // millions of entries.
  static constexpr std::uint32_t kTableLimit = 0xFFFF;

  std::uint8_t Scale(std::uint32_t value) const {
    // Adding half of max_ rounds to nearest: with max_ 31, value 16 gives (4080 + 15) / 31 = 132.
    // The product needs 64 bits, as a 32-bit value times 255 can overflow.
    return static_cast<std::uint8_t>((std::uint64_t{value} * 255 + max_ / 2) / max_);
  }

  std::uint32_t mask_;
  // Must stay declared before max_, whose initialiser reads it.
  int shift_;
  std::uint32_t max_;
  std::vector<std::uint8_t> table_;
};

struct Channels {
  explicit Channels(const std::array<std::uint32_t, 4>& masks)
      : red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]) {}
  ChannelScale red, green, blue, alpha;
};

template <int kBytes>
std::uint32_t LoadPixel(const std::uint8_t* src) {
  std::uint32_t value = 0;
  // Assembles the little-endian value bytewise, so src needs no alignment and a 24-bit pixel at
  // the end of the data is not read past.
  for (int i = 0; i < kBytes; ++i) value |= static_cast<std::uint32_t>(src[i]) << (8 * i);
  return value;
}

// Where a row's bytes are and how many whole pixels they hold (fewer than the
// width only in the last row of a truncated file).
struct SourceRow {
  const std::uint8_t* bytes;
  std::size_t pixels;
};

void IndexedRow(SourceRow src, int bits, const Palette& palette, std::uint8_t* dst) {
  if (bits == 8) {
    for (std::size_t x = 0; x < src.pixels; ++x) palette.Put(dst + 3 * x, src.bytes[x]);
    return;
  }
  const unsigned perByte = 8u / static_cast<unsigned>(bits);
  const unsigned mask = (1u << bits) - 1;
  for (std::size_t x = 0; x < src.pixels; ++x) {
    // The leftmost pixel sits in the highest bits. At 2 bits, x = 5 is in byte 1 with shift (4 - 1
    // - 1) * 2 = 4.
    const unsigned shift = (perByte - 1 - static_cast<unsigned>(x % perByte)) * static_cast<unsigned>(bits);
    palette.Put(dst + 3 * x, static_cast<std::uint8_t>((src.bytes[x / perByte] >> shift) & mask));
  }
}

void BgrxRow(SourceRow src, std::uint8_t* dst) {
  for (std::size_t x = 0; x < src.pixels; ++x) std::memcpy(dst + 3 * x, src.bytes + 4 * x, 3);
}

template <int kBytes>
void BitfieldsRow(SourceRow src, const Channels& channels, bool useAlpha, std::uint8_t* dst) {
  const std::uint8_t* in = src.bytes;
  for (std::size_t x = 0; x < src.pixels; ++x, in += kBytes) {
    const std::uint32_t pixel = LoadPixel<kBytes>(in);
    const std::uint8_t alpha = useAlpha ? channels.alpha(pixel) : 255;
    PutPixel(dst + 3 * x, channels.blue(pixel), channels.green(pixel), channels.red(pixel), alpha);
  }
}

// Picks the pixel size once per row, so that the loop over pixels runs with a constant byte count.
void BitfieldsRow(SourceRow src, int bits, const Channels& channels, bool useAlpha, std::uint8_t* dst) {
  switch (bits) {
    case 16:
      return BitfieldsRow<2>(src, channels, useAlpha, dst);
    case 24:
      return BitfieldsRow<3>(src, channels, useAlpha, dst);
    default:
      return BitfieldsRow<4>(src, channels, useAlpha, dst);
  }
}

// Walks the stored rows that the data hold, bottom row first as stored.
template <typename RowFn>
void ForEachStoredRow(const BmpHeader& header, std::span<const std::uint8_t> pixels, RowFn&& rowFn) {
  const std::uint64_t rowBytes = StoredRowBytes(header);
  const auto bits = static_cast<std::uint64_t>(header.bitCount);
  for (std::int64_t i = 0; i < header.height; ++i) {
    const std::uint64_t start = static_cast<std::uint64_t>(i) * rowBytes;
    if (start >= pixels.size()) return;
    const std::uint64_t available = std::min<std::uint64_t>(rowBytes, pixels.size() - start);
    // Division drops a pixel cut in half, and the width keeps padding from counting as pixels. For
    // 5 pixels of 24 bits a row takes 16 bytes; if 10 remain, 80 / 24 gives 3 pixels.
    const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(header.width), available * 8 / bits);
    rowFn(i, SourceRow{pixels.data() + start, static_cast<std::size_t>(count)});
  }
}

// Needs a pass of its own before painting, since the first nonzero alpha may be in the last row.
// The masked bits are tested unshifted, which is enough to tell zero from nonzero.
template <int kBytes>
bool AnyAlphaIn(const BmpHeader& header, std::span<const std::uint8_t> pixels) {
  const std::uint32_t alphaMask = header.masks[3];
  AlphaSurvey alpha;
  ForEachStoredRow(header, pixels, [&](std::int64_t, SourceRow src) {
    for (std::size_t x = 0; x < src.pixels && !alpha.Meant(); ++x)
      alpha.See(LoadPixel<kBytes>(src.bytes + kBytes * x) & alphaMask);
  });
  return alpha.Meant();
}

bool UsesAlpha(const BmpHeader& header, std::span<const std::uint8_t> pixels) {
  if (header.masks[3] == 0) return false;
  switch (header.bitCount) {
    case 16:
      return AnyAlphaIn<2>(header, pixels);
    case 24:
      return AnyAlphaIn<3>(header, pixels);
    default:
      return AnyAlphaIn<4>(header, pixels);
  }
}

}  // namespace

bool HoldsEveryPixel(const BmpHeader& header, std::uint64_t dataBytes) {
  // As ForEachStoredRow reads them: whole rows up to the last, then the last
  // row's pixels without its padding.
  const auto lastRowPixelBytes =
      (static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(header.bitCount) + 7) / 8;
  // Relies on a height of at least 1, which ParseBmpHeader ensures; zero would wrap around. Two
  // rows of 5 pixels at 24 bits need 16 + 15 = 31 bytes.
  const auto rowsBefore = static_cast<std::uint64_t>(header.height) - 1;
  return dataBytes >= rowsBefore * StoredRowBytes(header) + lastRowPixelBytes;
}

void DecodeUncompressed(const BmpHeader& header, std::span<const std::uint8_t> pixels, Canvas& canvas) {
  const auto height = static_cast<int>(header.height);
  const auto canvasRow = [&](std::int64_t storedRow) {
    const int index = static_cast<int>(storedRow);
    // Stored row 0 is the bottom of the picture unless the header says top-down.
    return canvas.Row(header.topDown ? index : height - 1 - index);
  };
  const int bits = header.bitCount;

  if (bits <= 8) {
    ForEachStoredRow(header, pixels,
                     [&](std::int64_t i, SourceRow src) { IndexedRow(src, bits, header.palette, canvasRow(i)); });
  } else if (bits == 24 && header.encoding == Encoding::Rgb) {
    // The file's rows are the canvas's BGR rows already.
    ForEachStoredRow(header, pixels,
                     [&](std::int64_t i, SourceRow src) { std::memcpy(canvasRow(i), src.bytes, 3 * src.pixels); });
  } else if (bits == 32 && header.encoding == Encoding::Rgb) {
    ForEachStoredRow(header, pixels, [&](std::int64_t i, SourceRow src) { BgrxRow(src, canvasRow(i)); });
  } else {
    // 16-bit Rgb comes here too, with the fixed masks that ReadMasks filled in and no alpha. The
    // scaling tables are built once for all rows.
    const Channels channels(header.masks);
    const bool useAlpha = channels.alpha.Present() && UsesAlpha(header, pixels);
    ForEachStoredRow(header, pixels,
                     [&](std::int64_t i, SourceRow src) { BitfieldsRow(src, bits, channels, useAlpha, canvasRow(i)); });
  }
}

}  // namespace nv::bmp
