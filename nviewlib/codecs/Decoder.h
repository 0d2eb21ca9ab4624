#pragma once

#include <cstdint>
#include <span>

#include "Canvas.h"

namespace nv {

class LargeBlockPool;

// Every decoder has this shape: it reads the whole file's bytes, checks the
// header, calls canvas.Allocate(width, height) exactly once and fills the rows.
// It never reads outside `data`, never writes outside the canvas rows.
// `Sniff` says whether the bytes carry the format's signature.
using DecodeFn = Status (*)(std::span<const std::uint8_t> data, Canvas& canvas);

bool SniffBmp(std::span<const std::uint8_t> data);   // "BM" file or a bare BITMAPINFOHEADER (.dib)
bool SniffGif(std::span<const std::uint8_t> data);   // "GIF87a"/"GIF89a"
bool SniffJpeg(std::span<const std::uint8_t> data);  // FF D8 FF
bool SniffPcx(std::span<const std::uint8_t> data);   // 0x0A manufacturer byte, sane version and encoding
// TGA has no signature: it is tried last, by elimination.

Status DecodeBmp(std::span<const std::uint8_t> data, Canvas& canvas);
Status DecodeGif(std::span<const std::uint8_t> data, Canvas& canvas);
Status DecodePcx(std::span<const std::uint8_t> data, Canvas& canvas);
Status DecodeTga(std::span<const std::uint8_t> data, Canvas& canvas);

// The decoders with big buffers of their own take them from a pool lent for
// the call (LargeBlocks.h); those above take them from the heap.
Status DecodeGif(std::span<const std::uint8_t> data, Canvas& canvas, LargeBlockPool* blocks);

// JPEG decoding also hands back the APP1 (EXIF) and APP2 (ICC) segments, so
// that the writer can carry them into the output.
// libjpeg's large blocks come from `blocks`, the heap's when null.
struct JpegMarkers;
Status DecodeJpeg(std::span<const std::uint8_t> data, Canvas& canvas, JpegMarkers* markers,
                  LargeBlockPool* blocks = nullptr);

}  // namespace nv
