// GIF: giflib reads the records up to the first image (its extensions, its
// descriptor, the colour tables: GifRecords); GifLzw decodes that image's LZW data. Only
// the first image is decoded, drawn on its logical screen.
//
// Choices where the format leaves room or the file is damaged:
// - The screen is white, not its background colour, and so are pixels the
//   frame does not cover and the frame's transparent pixels: the output is a
//   JPEG, which has no transparency, and white is what users expect.
// - A frame reaching past the screen is clipped. A screen of width or height 0
//   takes that dimension from the frame.
// - No local and no global colour table: index i is the grey (i, i, i), as
//   Pillow reads such files. An index past the end of its table is black.
// - A file that ends, or whose LZW data break, inside the frame keeps the rows
//   decoded up to there and leaves the rest white, as browsers show such files;
//   with not even one row decoded it is refused. Nothing after the first frame
//   is read, so the trailer is never needed.
// - giflib hands over sizes straight from the file; each is checked again here.

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "Decoder.h"
#include "GifLzw.h"
#include "GifRecords.h"
#include "Palette.h"

namespace nv {
namespace {

// The bytes giflib reads, through its input callback: everything up to the
// frame's pixels.
struct GifSource {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t count = std::min(source->data.size() - source->pos, static_cast<std::size_t>(wanted));
  std::memcpy(out, source->data.data() + source->pos, count);
  source->pos += count;
  return static_cast<int>(count);
}

// Whether the frame's data sub-blocks from `pos` (just after the LZW code
// size) are cut by the end of the file before their block terminator.
bool DataBlocksCut(std::span<const std::uint8_t> data, std::size_t pos) {
  while (pos < data.size()) {
    const std::size_t length = data[pos];
    if (length == 0) return false;
    if (data.size() - (pos + 1) < length) return true;
    pos += 1 + length;
  }
  return true;
}

// Whether a frame has no transparent colour: none given (-1), or an index
// no colour has.
bool Opaque(int transparentIndex) { return transparentIndex < 0 || transparentIndex >= Palette::kSize; }

// Draws each decoded line on its canvas row.
class RowDrawer final : public GifLineSink {
 public:
  RowDrawer(const std::vector<int>& rows, int frameWidth, const gif::Placement& place, const Palette& palette,
            int transparentIndex, Canvas& canvas)
      : rows_(rows),
        frameWidth_(frameWidth),
        place_(place),
        palette_(palette),
        packed_(palette),
        transparentIndex_(transparentIndex),
        opaque_(Opaque(transparentIndex)),
        canvas_(canvas) {}

  void Line(std::size_t n, const std::uint8_t* pixels) override {
    const int y = place_.top + rows_[n];
    if (y >= place_.canvasHeight || place_.left >= place_.canvasWidth) return;
    const int visible = std::min(frameWidth_, place_.canvasWidth - place_.left);
    std::uint8_t* out = canvas_.Row(y) + static_cast<std::size_t>(place_.left) * 3;
    if (opaque_) {
      packed_.PaintRow(pixels, static_cast<std::size_t>(visible), out);
      return;
    }
    for (int x = 0; x < visible; ++x, out += 3) {
      const int index = pixels[x];
      if (index == transparentIndex_) continue;  // the canvas is already white
      palette_.Put(out, static_cast<std::uint8_t>(index));
    }
  }

 private:
  const std::vector<int>& rows_;
  int frameWidth_;
  const gif::Placement& place_;
  const Palette& palette_;
  PackedPalette packed_;
  int transparentIndex_;
  bool opaque_;
  Canvas& canvas_;
};

Status DecodeFirstFrame(std::span<const std::uint8_t> data, Canvas& canvas, LargeBlockPool* blocks) {
  GifSource source{data};
  int openError = 0;
  const gif::File gif(DGifOpen(&source, ReadGifBytes, &openError));
  if (!gif) return gif::StatusOfError(openError);

  gif::FirstFrame first;
  if (const Status s = gif::ReadFirstFrame(gif.get(), first); s != Status::Ok) return s;
  const GifImageDesc& frame = gif->Image;
  const gif::Placement& place = first.place;
  const std::vector<int>& rows = first.rows;
  const std::size_t linesNeeded = first.linesNeeded;
  const int transparentIndex = first.transparentIndex;
  // A frame that covers the whole screen and has no transparent pixels
  // draws every pixel of every row it decodes: the rows need no white
  // first, only those the data do not reach, afterwards.
  const bool coversScreen =
      place.left == 0 && place.top == 0 && frame.Width >= place.canvasWidth && frame.Height >= place.canvasHeight;
  const bool drawsEveryPixel = Opaque(transparentIndex) && coversScreen;
  if (const Status s = drawsEveryPixel ? canvas.AllocateUnfilled(place.canvasWidth, place.canvasHeight)
                                       : canvas.Allocate(place.canvasWidth, place.canvasHeight);
      s != Status::Ok) {
    return s;
  }

  const Palette palette = gif::BuildPalette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  // giflib has read the LZW code size; the data sub-blocks follow.
  const int minCodeSize = data[source.pos - 1];
  RowDrawer drawer(rows, frame.Width, place, palette, transparentIndex, canvas);
  const std::size_t lines = DecodeGifLzw(minCodeSize, data.subspan(source.pos), static_cast<std::size_t>(frame.Width),
                                         linesNeeded, drawer, kGifLzwWindow, blocks);
  if (drawsEveryPixel) {
    const std::size_t rowBytes = static_cast<std::size_t>(place.canvasWidth) * 3;
    for (std::size_t n = lines; n < linesNeeded; ++n) {
      if (rows[n] < place.canvasHeight) std::memset(canvas.Row(rows[n]), 0xFF, rowBytes);
    }
  }
  if (lines < linesNeeded) {
    if (lines == 0) return DataBlocksCut(data, source.pos) ? Status::Truncated : Status::BadData;
    return Status::Incomplete;  // keep what was decoded; the rest stays white
  }
  return Status::Ok;
}

}  // namespace

bool SniffGif(std::span<const std::uint8_t> data) {
  if (data.size() < 6) return false;
  return std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0;
}

Status DecodeGif(std::span<const std::uint8_t> data, Canvas& canvas) { return DecodeGif(data, canvas, nullptr); }

Status DecodeGif(std::span<const std::uint8_t> data, Canvas& canvas, LargeBlockPool* blocks) {
  if (!SniffGif(data)) return Status::NotRecognised;
  try {
    return DecodeFirstFrame(data, canvas, blocks);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace nv
