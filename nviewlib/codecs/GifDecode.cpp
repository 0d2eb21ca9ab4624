// GIF: giflib reads the records up to the first image (its extensions, its
// descriptor, the colour tables); GifLzw decodes that image's LZW data. Only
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

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

Status StatusOfGifError(int error) {
  switch (error) {
    case D_GIF_ERR_NOT_GIF_FILE:
      return Status::NotRecognised;
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_NO_SCRN_DSCR:  // DGifOpen's word for any failure in the screen descriptor
      return Status::Truncated;
    case D_GIF_ERR_NOT_ENOUGH_MEM:
      return Status::OutOfMemory;
    default:  // unknown record, image defect, early end code, too much data
      return Status::BadData;
  }
}

// The frame's colours; without a colour table, greys.
Palette BuildPalette(const ColorMapObject* map) {
  if (map == nullptr || map->Colors == nullptr) return Palette::Greys();
  Palette palette;  // indices past the table stay black
  const int count = std::clamp(map->ColorCount, 0, Palette::kSize);
  for (int i = 0; i < count; ++i) {
    const GifColorType& c = map->Colors[i];
    palette.Set(static_cast<std::uint8_t>(i), {c.Blue, c.Green, c.Red});
  }
  return palette;
}

// Frame row of the n-th line in file order; interlaced frames come in four
// passes (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
std::vector<int> RowsInFileOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

// Reads extensions up to the first image descriptor, keeping the transparent
// index of the last graphic control extension before it.
Status ReadUpToFirstImage(GifFileType* gif, int& transparentIndex) {
  transparentIndex = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return StatusOfGifError(gif->Error);
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif) == GIF_ERROR) return StatusOfGifError(gif->Error);
        return Status::Ok;
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return StatusOfGifError(gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
          GraphicsControlBlock gcb{};
          if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparentIndex = gcb.TransparentColor;
        }
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return StatusOfGifError(gif->Error);
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:  // a file without any image
      default:
        return Status::BadData;
    }
  }
}

// Where the frame lands on the canvas.
struct Placement {
  int canvasWidth = 0, canvasHeight = 0;
  int left = 0, top = 0;
};

Placement PlaceFrame(const GifFileType* gif) {
  const GifImageDesc& frame = gif->Image;
  Placement p;
  // A screen dimension of 0 is taken from the frame, which then starts at the edge.
  p.canvasWidth = gif->SWidth > 0 ? gif->SWidth : frame.Width;
  p.left = gif->SWidth > 0 ? frame.Left : 0;
  p.canvasHeight = gif->SHeight > 0 ? gif->SHeight : frame.Height;
  p.top = gif->SHeight > 0 ? frame.Top : 0;
  return p;
}

// Whether a frame has no transparent colour: none given (-1), or an index
// no colour has.
bool Opaque(int transparentIndex) { return transparentIndex < 0 || transparentIndex >= Palette::kSize; }

// Draws each decoded line on its canvas row.
class RowDrawer final : public GifLineSink {
 public:
  RowDrawer(const std::vector<int>& rows, int frameWidth, const Placement& place, const Palette& palette,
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
  const Placement& place_;
  const Palette& palette_;
  PackedPalette packed_;
  int transparentIndex_;
  bool opaque_;
  Canvas& canvas_;
};

Status DecodeFirstFrame(std::span<const std::uint8_t> data, Canvas& canvas) {
  GifSource source{data};
  int openError = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadGifBytes, &openError));
  if (!gif) return StatusOfGifError(openError);

  int transparentIndex = NO_TRANSPARENT_COLOR;
  if (const Status s = ReadUpToFirstImage(gif.get(), transparentIndex); s != Status::Ok) return s;

  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0) return Status::BadHeader;
  const Placement place = PlaceFrame(gif.get());
  // Decoding stops after the last line that lands on the canvas.
  const std::vector<int> rows = RowsInFileOrder(frame.Height, frame.Interlace);
  std::size_t linesNeeded = 0;
  for (std::size_t n = 0; n < rows.size(); ++n) {
    if (place.top + rows[n] < place.canvasHeight) linesNeeded = n + 1;
  }
  // A frame far larger than its screen would cost time for pixels nobody sees.
  if (static_cast<std::int64_t>(linesNeeded) * frame.Width > kMaxPixels) return Status::TooLarge;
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

  const Palette palette = BuildPalette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  // giflib has read the LZW code size; the data sub-blocks follow.
  const int minCodeSize = data[source.pos - 1];
  RowDrawer drawer(rows, frame.Width, place, palette, transparentIndex, canvas);
  const std::size_t lines =
      DecodeGifLzw(minCodeSize, data.subspan(source.pos), static_cast<std::size_t>(frame.Width), linesNeeded, drawer);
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

Status DecodeGif(std::span<const std::uint8_t> data, Canvas& canvas) {
  if (!SniffGif(data)) return Status::NotRecognised;
  try {
    return DecodeFirstFrame(data, canvas);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace nv
