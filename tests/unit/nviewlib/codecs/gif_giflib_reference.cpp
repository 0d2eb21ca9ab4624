// The GIF decoder as it was when giflib decoded the pixels too (its
// DGifGetLine, line by line): the reference that the library's own LZW
// decoding is compared with, status and pixel for pixel. It reads the records
// with the decoder's own GifRecords, so the two differ in the pixels' decoding
// alone. Test code only.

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

#include "codecs/GifRecords.h"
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

void DrawRow(const GifPixelType* line, int frameWidth, int y, const gif::Placement& p, const Palette& palette,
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
  const gif::File gif(DGifOpen(&source, ReadGifBytes, &openError));
  if (!gif) return gif::StatusOfError(openError);

  gif::FirstFrame first;
  if (const Status s = gif::ReadFirstFrame(gif.get(), first); s != Status::Ok) return s;
  const GifImageDesc& frame = gif->Image;
  const gif::Placement& place = first.place;
  const std::vector<int>& rows = first.rows;
  const int transparentIndex = first.transparentIndex;
  if (const Status s = canvas.Allocate(place.canvasWidth, place.canvasHeight); s != Status::Ok) return s;

  const Palette palette = gif::BuildPalette(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap);
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
  const bool cut = PrepareFrameData(source);
  for (std::size_t n = 0; n < first.linesNeeded; ++n) {
    if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) {
      if (n == 0) return cut ? Status::Truncated : gif::StatusOfError(gif->Error);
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
