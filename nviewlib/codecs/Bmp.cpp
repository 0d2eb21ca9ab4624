// Windows and OS/2 bitmaps: "BM" files, the first bitmap of an OS/2 "BA"
// array, and bare info headers (.dib). The content decides, not the name.
//
// How the decoder settles what the format leaves open:
// - a palette index the palette does not cover shows black;
// - pixels a run-length stream skips stay white (transparent over white);
// - alpha (bitfields with an alpha mask) is composited over white, unless the
//   alpha channel is zero everywhere, which means opaque; uncompressed 16 and
//   32-bit pixels have no alpha;
// - channels of any width are scaled to 8 bits with rounding;
// - colour profiles, resolution and the size fields are ignored.

#include "BmpHeader.h"
#include "BmpPixels.h"
#include "Decoder.h"

namespace nv {
namespace {

bool IsRunLength(bmp::Encoding encoding) {
  return encoding == bmp::Encoding::Rle4 || encoding == bmp::Encoding::Rle8 || encoding == bmp::Encoding::Rle24;
}

// Checks, before the canvas is allocated, that the pixel data could fill a
// fair part of the picture, so that a small file cannot make us allocate a
// huge one.
Status CheckDataCoversPicture(const bmp::BmpHeader& header, std::uint64_t dataBytes) {
  const auto height = static_cast<std::uint64_t>(header.height);
  if (IsRunLength(header.encoding)) {
    // Two bytes of run-length code paint at most 255 pixels; pictures that
    // leave most of their area to skips and early ends are refused with the
    // cut and forged files.
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * height;
    return pixels * 2 <= dataBytes * 255 ? Status::Ok : Status::Truncated;
  }
  // An uncompressed picture cut short shows its rows present and a white
  // rest, provided at least half of it is there.
  const std::uint64_t rowBytes = bmp::StoredRowBytes(header);
  return dataBytes * 2 / rowBytes >= height ? Status::Ok : Status::Truncated;
}

}  // namespace

bool SniffBmp(std::span<const std::uint8_t> data) {
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return true;
  if (data.size() >= 16 && data[0] == 'B' && data[1] == 'A' && data[14] == 'B' && data[15] == 'M') return true;
  return bmp::IsBareDibHeader(data);
}

Status DecodeBmp(std::span<const std::uint8_t> data, Canvas& canvas) {
  bmp::BmpHeader header;
  if (const Status status = bmp::ParseBmpHeader(data, header); status != Status::Ok) return status;
  // The canvas checks the same limits; checking here first keeps the size
  // arithmetic below small and says too large rather than Truncated for a
  // forged size.
  if (const Status size = CheckDimensions(header.width, header.height); size != Status::Ok) return size;
  const auto pixels = data.subspan(header.pixelOffset);
  if (const Status status = CheckDataCoversPicture(header, pixels.size()); status != Status::Ok) return status;
  // A complete uncompressed picture paints every pixel, so its canvas needs
  // no white fill first; run-length streams skip pixels, and a cut file
  // leaves rows, that must show white.
  const bool paintsEveryPixel = !IsRunLength(header.encoding) && bmp::HoldsEveryPixel(header, pixels.size());
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  if (const Status status = paintsEveryPixel ? canvas.AllocateUnfilled(width, height) : canvas.Allocate(width, height);
      status != Status::Ok) {
    return status;
  }
  if (IsRunLength(header.encoding)) return bmp::DecodeRunLength(header, pixels, canvas);
  bmp::DecodeUncompressed(header, pixels, canvas);
  return paintsEveryPixel ? Status::Ok : Status::Incomplete;
}

}  // namespace nv
