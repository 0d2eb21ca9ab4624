#include "PcxHeader.h"

#include <algorithm>

#include "ByteReader.h"
#include "Decoder.h"

namespace nv {

namespace {

bool IsBitsPerPixel(int bits) { return bits == 1 || bits == 2 || bits == 4 || bits == 8; }

// Indexed pictures may be packed (several bits in one plane), planar (one
// bit in each of several planes) or both, with up to 4 bits an index (the
// header's 16 colours) or 8 (the closing 256-colour palette); 8 bits a plane
// means one index plane, or three or four colour planes (RGB, RGBA).
bool IsDecodedLayout(int bits, int planes) {
  if (planes < 1 || planes > 4) return false;
  if (bits == 8) return planes != 2;
  const int indexBits = bits * planes;
  return indexBits <= 4 || indexBits == 8;
}

}  // namespace

bool SniffPcx(std::span<const std::uint8_t> data) {
  return data.size() >= kPcxHeaderSize && data[0] == 0x0A && data[1] <= 5 && data[2] <= 1 && IsBitsPerPixel(data[3]);
}

Status ParsePcxHeader(std::span<const std::uint8_t> data, PcxHeader& header) {
  if (!SniffPcx(data)) return Status::NotRecognised;
  ByteReader in(data);
  in.Skip(1);
  PcxHeader h;
  h.version = in.U8();
  h.rle = in.U8() == 1;
  h.bitsPerPixel = in.U8();
  const int xMin = in.U16();
  const int yMin = in.U16();
  const int xMax = in.U16();
  const int yMax = in.U16();
  in.Skip(4);  // resolution in dots per inch
  const auto palette = in.Bytes(48);
  in.Skip(1);
  h.planes = in.U8();
  h.bytesPerLine = in.U16();
  if (in.Failed()) return Status::Truncated;  // cannot happen after the sniff; kept for safety
  std::copy(palette.begin(), palette.end(), h.egaPalette.begin());

  if (xMax < xMin || yMax < yMin) return Status::BadHeader;
  h.width = xMax - xMin + 1;
  h.height = yMax - yMin + 1;
  if (!IsDecodedLayout(h.bitsPerPixel, h.planes)) return Status::Unsupported;
  // Each plane's line must hold the row's pixels; more (padding) is allowed.
  const std::int64_t needed = (static_cast<std::int64_t>(h.width) * h.bitsPerPixel + 7) / 8;
  if (h.bytesPerLine < needed) return Status::BadHeader;
  header = h;
  return Status::Ok;
}

}  // namespace nv
