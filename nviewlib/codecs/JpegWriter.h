#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "Canvas.h"
#include "JpegMarkers.h"
#include "Status.h"
#include "TaskRunner.h"

namespace nv {

class LargeBlockPool;

inline constexpr int kMinJpegQuality = 1;
inline constexpr int kMaxJpegQuality = 100;
// From this quality up the colour keeps its full resolution (4:4:4); below it
// is halved in both directions (4:2:0), where the eye misses it least.
inline constexpr int kFullChromaQuality = 90;

int ClampJpegQuality(int quality);

// Takes the encoded bytes in order; returns false when it cannot, which ends
// the encoding with IoError (std::bad_alloc thrown by it: OutOfMemory).
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// Encodes the canvas as a baseline JFIF JPEG at `quality` (clamped to
// 1..100) with optimized Huffman tables. The rows go to the encoder as they
// are, in BGR order, without a conversion pass. `markers`, when given, are
// written unchanged after the JFIF header: EXIF first, then the ICC chunks.
// A failure of the sink is IoError, of memory OutOfMemory, and one inside
// the codec (a fault of ours, not of the file) CodecFailure. The picture's
// blocks are made in strips on `runner`'s threads (none: on this one); the
// file is the same either way. The whole picture's coefficients are large
// blocks of `blocks` (the heap's when null).
Status EncodeJpeg(Canvas& canvas, int quality, const JpegMarkers* markers, const ByteSink& sink,
                  TaskRunner* runner = nullptr, LargeBlockPool* blocks = nullptr);

}  // namespace nv
