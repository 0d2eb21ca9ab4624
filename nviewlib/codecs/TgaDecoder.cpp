// TGA (Truevision Targa) decoding: image types 1, 2, 3 and their RLE forms
// 9, 10, 11; 8-bit grey, 16-bit grey plus alpha, 15/16/24/32-bit true
// colour, 8/16-bit indexes into an 8 (grey)/15/16/24/32-bit colour map; all four
// origins. The image ID field and a TGA 2.0 footer are skipped.
//
// Choices:
// - TGA has no signature: the header is checked strictly, and a file whose
//   data end before the picture does is refused (Truncated), not shown half
//   white, because a short body is the best remaining sign that the file was
//   never a TGA picture. The whole pixel stream is walked once before the
//   canvas is allocated, so a tiny file that declares a huge picture (an RLE
//   bomb) is refused without allocating anything.
// - Alpha (32-bit, 16-bit with an attribute bit, grey plus alpha, or a colour
//   map with alpha) is composited over white. Many writers leave the alpha
//   channel all zero while meaning an opaque picture; a picture whose alpha
//   is zero everywhere would be blank, so it is shown opaque instead. The
//   fourth byte of a 32-bit pixel (and the top bit of a 16-bit one) is alpha
//   only when the descriptor declares alpha bits; a TGA 2.0 extension area
//   whose attributes type says none (0) or undefined data (1, 2) makes every
//   pixel opaque.
// - A colour index outside the map (below the first entry, or past its end)
//   is black.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "Alpha.h"
#include "Decoder.h"
#include "TgaHeader.h"
#include "TgaPixels.h"
#include "TgaStream.h"

namespace nv {

namespace {

using tga::Bgra;

// Places the pixel stream on the canvas in the order the origin says:
// stream rows bottom up or top down, each row left to right or reversed.
class OrientedWriter {
 public:
  OrientedWriter(Canvas& canvas, const TgaHeader& h)
      : canvas_(canvas), width_(h.width), height_(h.height), topFirst_(h.topFirst), rightToLeft_(h.rightToLeft) {
    StartRow();
  }

  template <typename Convert>
  void Put(const std::uint8_t* src, std::uint64_t count, bool repeat, const Convert& convert) {
    const Bgra pixel = repeat ? convert(src) : Bgra{};
    while (count > 0 && row_ < height_) {
      const int n = static_cast<int>(std::min<std::uint64_t>(count, static_cast<std::uint64_t>(width_ - column_)));
      if (repeat) {
        for (int i = 0; i < n; ++i, out_ += step_) PutPixel(out_, pixel.b, pixel.g, pixel.r, pixel.a);
      } else {
        for (int i = 0; i < n; ++i, out_ += step_, src += Convert::kBytes) {
          const Bgra p = convert(src);
          PutPixel(out_, p.b, p.g, p.r, p.a);
        }
      }
      count -= static_cast<std::uint64_t>(n);
      column_ += n;
      if (column_ == width_) {
        ++row_;
        column_ = 0;
        StartRow();
      }
    }
  }

 private:
  void StartRow() {
    if (row_ >= height_) return;
    std::uint8_t* row = canvas_.Row(topFirst_ ? row_ : height_ - 1 - row_);
    out_ = rightToLeft_ ? row + static_cast<std::size_t>(width_ - 1) * 3 : row;
    step_ = rightToLeft_ ? -3 : 3;
  }

  Canvas& canvas_;
  const int width_;
  const int height_;
  const bool topFirst_;
  const bool rightToLeft_;
  int row_ = 0;  // in stream order
  int column_ = 0;
  std::uint8_t* out_ = nullptr;
  std::ptrdiff_t step_ = 3;
};

struct Picture {
  std::span<const std::uint8_t> data;
  const TgaHeader& header;
};

// Walks the stream before anything is allocated: proves the data hold the
// whole picture and shows every alpha to the survey.
template <typename Convert>
Status Survey(const Picture& pic, AlphaSurvey& alpha) {
  const TgaHeader& h = pic.header;
  return tga::WalkPixelStream(pic.data, h.pixelOffset, h.rle, Convert::kBytes, static_cast<std::uint64_t>(h.width),
                              static_cast<std::uint64_t>(h.height),
                              [&](const std::uint8_t* src, std::uint64_t count, bool repeat) {
                                if (!Convert::kHasAlphaChannel || alpha.Meant()) return;
                                const std::uint64_t n = repeat ? 1 : count;
                                for (std::uint64_t i = 0; i < n && !alpha.Meant(); ++i, src += Convert::kBytes) {
                                  alpha.See(Convert::AlphaOf(src));
                                }
                              });
}

template <typename Convert>
Status Decode(const Picture& pic, Canvas& canvas, Convert convert) {
  const TgaHeader& h = pic.header;
  AlphaSurvey alpha;
  if (const Status s = Survey<Convert>(pic, alpha); s != Status::Ok) return s;
  if constexpr (Convert::kHasAlphaChannel) convert.useAlpha = convert.useAlpha && alpha.Meant();
  if (const Status s = canvas.Allocate(h.width, h.height); s != Status::Ok) return s;
  OrientedWriter writer(canvas, h);
  return tga::WalkPixelStream(
      pic.data, h.pixelOffset, h.rle, Convert::kBytes, static_cast<std::uint64_t>(h.width),
      static_cast<std::uint64_t>(h.height),
      [&](const std::uint8_t* src, std::uint64_t count, bool repeat) { writer.Put(src, count, repeat, convert); });
}

// Converts the colour map into a table over every possible index, black
// where the map has no entry.
template <typename Convert>
void FillTable(const Picture& pic, Convert convert, Bgra* table, std::size_t tableSize) {
  const TgaHeader& h = pic.header;
  const std::uint8_t* map = pic.data.data() + h.mapOffset;
  if constexpr (Convert::kHasAlphaChannel) {
    AlphaSurvey alpha;
    for (int i = 0; i < h.mapLength && !alpha.Meant(); ++i) alpha.See(Convert::AlphaOf(map + i * Convert::kBytes));
    convert.useAlpha = convert.useAlpha && alpha.Meant();
  }
  for (std::size_t i = 0; i < tableSize; ++i) table[i] = Bgra{0, 0, 0, 255};
  for (int i = 0; i < h.mapLength; ++i) {
    const std::size_t index = static_cast<std::size_t>(h.mapFirstEntry) + static_cast<std::size_t>(i);
    if (index >= tableSize) break;
    table[index] = convert(map + static_cast<std::size_t>(i) * Convert::kBytes);
  }
}

Status DecodeColourMapped(const Picture& pic, Canvas& canvas) {
  const TgaHeader& h = pic.header;
  const std::size_t tableSize = std::size_t{1} << h.pixelBits;
  std::unique_ptr<Bgra[]> table(new (std::nothrow) Bgra[tableSize]);
  if (!table) return Status::OutOfMemory;
  const bool attribute = h.PixelsHaveAlpha();
  switch (h.mapEntryBits) {
    case 8:
      FillTable(pic, tga::Grey8{}, table.get(), tableSize);
      break;
    case 15:
      FillTable(pic, tga::Bgr555{false}, table.get(), tableSize);
      break;
    case 16:
      FillTable(pic, tga::Bgr555{attribute}, table.get(), tableSize);
      break;
    case 24:
      FillTable(pic, tga::Bgr888{}, table.get(), tableSize);
      break;
    default:
      FillTable(pic, tga::Bgra8888{h.AlphaNotDenied()}, table.get(), tableSize);
      break;
  }
  if (h.pixelBits == 8) return Decode(pic, canvas, tga::Index8{table.get()});
  return Decode(pic, canvas, tga::Index16{table.get()});
}

}  // namespace

Status DecodeTga(std::span<const std::uint8_t> data, Canvas& canvas) {
  TgaHeader h;
  if (const Status s = ParseTgaHeader(data, h); s != Status::Ok) return s;
  if (const Status s = CheckDimensions(h.width, h.height); s != Status::Ok) return s;
  const Picture pic{data, h};
  switch (h.kind) {
    case TgaHeader::Kind::ColourMapped:
      return DecodeColourMapped(pic, canvas);
    case TgaHeader::Kind::Grey:
      if (h.pixelBits == 8) return Decode(pic, canvas, tga::Grey8{});
      return Decode(pic, canvas, tga::GreyAlpha88{h.AlphaNotDenied()});
    case TgaHeader::Kind::TrueColour:
      break;
  }
  switch (h.pixelBits) {
    case 15:
      return Decode(pic, canvas, tga::Bgr555{false});
    case 16:
      return Decode(pic, canvas, tga::Bgr555{h.PixelsHaveAlpha()});
    case 24:
      return Decode(pic, canvas, tga::Bgr888{});
    default:
      return Decode(pic, canvas, tga::Bgra8888{h.PixelsHaveAlpha()});
  }
}

}  // namespace nv
