#pragma once

// The records of a GIF file up to its first image, as giflib reads them:
// the screen, the extensions, the image descriptor and the colour tables,
// and what the decoder makes of them (where the frame lands, the order of its
// lines, how many of them are seen). The decoder and the tests' giflib
// reference share this; they differ only in how the pixels are decoded.

#include <gif_lib.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "Palette.h"
#include "Status.h"

namespace nv::gif {

struct Closer {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using File = std::unique_ptr<GifFileType, Closer>;

// What a giflib error code means for a load.
Status StatusOfError(int error);

// The frame's colours; without a colour table, greys.
Palette BuildPalette(const ColorMapObject* map);

// Where the frame lands on the canvas.
struct Placement {
  int canvasWidth = 0, canvasHeight = 0;
  int left = 0, top = 0;
};

// The first frame, its records read.
struct FirstFrame {
  int transparentIndex = NO_TRANSPARENT_COLOR;  // of the last graphic control extension before it
  Placement place;
  std::vector<int> rows;        // the frame row of each line in file order
  std::size_t linesNeeded = 0;  // the lines up to the last that lands on the canvas
};

// Reads the records up to the first image descriptor and checks the frame:
// BadHeader for an empty frame, TooLarge for one whose seen lines hold more
// than a picture's pixels; giflib's failures as StatusOfError says.
Status ReadFirstFrame(GifFileType* gif, FirstFrame& frame);

}  // namespace nv::gif
