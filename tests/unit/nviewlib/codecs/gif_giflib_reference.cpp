// The GIF decoder as it was when giflib decoded the pixels too (its
// DGifGetLine, line by line): the reference that the library's own LZW
// decoding is compared with, status and pixel for pixel. Test code only.

#include "gif_giflib_reference.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "codecs/Palette.h"

namespace nv::test {
namespace {

// The bytes giflib reads, through its input callback.
struct GifSource {
  std::span<const std::uint8_t> data;
  std::size_t pos = 0;
  // A frame whose data sub-blocks are cut by the end of the file is served
  // repaired: the cut block's length byte says how many bytes are really
  // there, and a block terminator follows the end of the file. giflib then
  // decodes every pixel that the file holds and, if they are all there,
  // finishes the frame without an error.
  std::size_t patchAt = SIZE_MAX;  // position of the cut block's length byte
  std::uint8_t patchedLength = 0;
  bool terminatorAtEnd = false;
  bool terminatorServed = false;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t remaining = source->data.size() - source->pos;
  if (remaining == 0) {
    if (wanted == 1 && source->terminatorAtEnd && !source->terminatorServed) {
      source->terminatorServed = true;
      out[0] = 0;
      return 1;
    }
    return 0;
  }
  const std::size_t count = std::min(remaining, static_cast<std::size_t>(wanted));
  std::memcpy(out, source->data.data() + source->pos, count);
  if (source->patchAt >= source->pos && source->patchAt < source->pos + count) {
    out[source->patchAt - source->pos] = source->patchedLength;
  }
  source->pos += count;
  return static_cast<int>(count);
}

// Walks the frame's data sub-blocks from the current position (just after the
// LZW code size) and arranges the repair of a chain cut by the end of the
// file. True if the chain was cut.
bool PrepareFrameData(GifSource& source) {
  const std::size_t size = source.data.size();
  std::size_t p = source.pos;
  while (p < size) {
    const std::size_t length = source.data[p];
    if (length == 0) return false;  // a complete chain
    if (size - (p + 1) < length) {
      source.patchAt = p;
      source.patchedLength = static_cast<std::uint8_t>(size - (p + 1));
      break;
    }
    p += 1 + length;
  }
  source.terminatorAtEnd = true;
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

void DrawRow(const GifPixelType* line, int frameWidth, int y, const Placement& p, const Palette& palette,
             int transparentIndex, Canvas& canvas) {
  if (p.left >= p.canvasWidth) return;
  const int visible = std::min(frameWidth, p.canvasWidth - p.left);
  std::uint8_t* out = canvas.Row(y) + static_cast<std::size_t>(p.left) * 3;
  for (int x = 0; x < visible; ++x, out += 3) {
    const int index = line[x];
    if (index == transparentIndex) continue;  // the canvas is already white
    palette.Put(out, static_cast<std::uint8_t>(index));
  }
}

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
  if (const Status s = canvas.Allocate(place.canvasWidth, place.canvasHeight); s != Status::Ok) return s;

  const Palette palette = BuildPalette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  const bool cut = PrepareFrameData(source);
  for (std::size_t n = 0; n < linesNeeded; ++n) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
      if (n == 0) return cut ? Status::Truncated : StatusOfGifError(gif->Error);
      return Status::Incomplete;  // keep what was decoded; the rest stays white
    }
    const int y = place.top + rows[n];
    if (y < place.canvasHeight) DrawRow(line.data(), frame.Width, y, place, palette, transparentIndex, canvas);
  }
  return Status::Ok;
}

}  // namespace

Status DecodeGifThroughGiflibLines(std::span<const std::uint8_t> data, Canvas& canvas) {
  if (!SniffGif(data)) return Status::NotRecognised;
  try {
    return DecodeFirstFrame(data, canvas);
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace nv::test
