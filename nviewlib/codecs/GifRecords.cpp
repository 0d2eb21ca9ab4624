#include "GifRecords.h"

#include <algorithm>
#include <cstdint>

#include "Canvas.h"

namespace nv::gif {

namespace {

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
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return StatusOfError(gif->Error);
    switch (type) {
      case IMAGE_DESC_RECORD_TYPE:
        if (DGifGetImageDesc(gif) == GIF_ERROR) return StatusOfError(gif->Error);
        return Status::Ok;
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return StatusOfError(gif->Error);
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
          GraphicsControlBlock gcb{};
          if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparentIndex = gcb.TransparentColor;
        }
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return StatusOfError(gif->Error);
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:  // a file without any image
      default:
        return Status::BadData;
    }
  }
}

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

}  // namespace

Status StatusOfError(int error) {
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

Status ReadFirstFrame(GifFileType* gif, FirstFrame& frame) {
  if (const Status s = ReadUpToFirstImage(gif, frame.transparentIndex); s != Status::Ok) return s;
  const GifImageDesc& image = gif->Image;
  if (image.Width <= 0 || image.Height <= 0) return Status::BadHeader;
  frame.place = PlaceFrame(gif);
  // Decoding stops after the last line that lands on the canvas.
  frame.rows = RowsInFileOrder(image.Height, image.Interlace);
  frame.linesNeeded = 0;
  for (std::size_t n = 0; n < frame.rows.size(); ++n) {
    if (frame.place.top + frame.rows[n] < frame.place.canvasHeight) frame.linesNeeded = n + 1;
  }
  // A frame far larger than its screen would cost time for pixels nobody sees.
  if (static_cast<std::int64_t>(frame.linesNeeded) * image.Width > kMaxPixels) return Status::TooLarge;
  return Status::Ok;
}

}  // namespace nv::gif
