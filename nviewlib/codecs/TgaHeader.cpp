#include "TgaHeader.h"

#include "ByteReader.h"

namespace nv {

namespace {

// 8-bit entries are grey levels: netpbm writes them for grey colour-mapped pictures.
bool IsMapEntrySize(int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

bool IsPixelSizeFor(TgaHeader::Kind kind, int bits) {
  switch (kind) {
    case TgaHeader::Kind::ColourMapped:
      return bits == 8 || bits == 16;  // the width of an index
    case TgaHeader::Kind::TrueColour:
      return bits == 15 || bits == 16 || bits == 24 || bits == 32;
    case TgaHeader::Kind::Grey:
      return bits == 8 || bits == 16;  // 16 is grey plus alpha
  }
  return false;
}

std::size_t BytesForBits(int bits) { return static_cast<std::size_t>(bits + 7) / 8; }

// A TGA 2.0 file ends in a 26-byte footer: the extension area's offset, the
// developer area's, and the signature. The extension area (495 bytes, its
// size first) holds the attributes type at its byte 494.
constexpr std::size_t kFooterSize = 26;
constexpr std::size_t kExtensionSize = 495;
constexpr std::size_t kAttributesTypeAt = 494;

int AttributesType(std::span<const std::uint8_t> data) {
  static const char kSignature[] = "TRUEVISION-XFILE.";  // and its terminating zero
  if (data.size() < kTgaHeaderSize + kFooterSize) return -1;
  const std::span<const std::uint8_t> footer = data.last(kFooterSize);
  for (std::size_t i = 0; i < sizeof kSignature; ++i) {
    if (footer[8 + i] != static_cast<std::uint8_t>(kSignature[i])) return -1;
  }
  const std::size_t offset = std::size_t{footer[0]} | std::size_t{footer[1]} << 8 | std::size_t{footer[2]} << 16 |
                             std::size_t{footer[3]} << 24;
  if (offset < kTgaHeaderSize || offset > data.size() - kFooterSize ||
      data.size() - kFooterSize - offset < kExtensionSize) {
    return -1;  // none (0), or not where one fits
  }
  const std::size_t size = std::size_t{data[offset]} | std::size_t{data[offset + 1]} << 8;
  if (size < kExtensionSize) return -1;
  return data[offset + kAttributesTypeAt];
}

}  // namespace

Status ParseTgaHeader(std::span<const std::uint8_t> data, TgaHeader& header) {
  ByteReader in(data);
  const std::uint8_t idLength = in.U8();
  const std::uint8_t mapType = in.U8();
  const std::uint8_t imageType = in.U8();
  const std::uint16_t mapFirst = in.U16();
  const std::uint16_t mapLength = in.U16();
  const std::uint8_t mapEntryBits = in.U8();
  in.Skip(4);  // x and y origin on the screen: not part of the picture
  const std::uint16_t width = in.U16();
  const std::uint16_t height = in.U16();
  const std::uint8_t pixelBits = in.U8();
  const std::uint8_t descriptor = in.U8();
  // Shorter than a header: nothing says it is a TGA file at all.
  if (in.Failed()) return Status::NotRecognised;

  TgaHeader h;
  switch (imageType) {
    case 1:
    case 9:
      h.kind = TgaHeader::Kind::ColourMapped;
      break;
    case 2:
    case 10:
      h.kind = TgaHeader::Kind::TrueColour;
      break;
    case 3:
    case 11:
      h.kind = TgaHeader::Kind::Grey;
      break;
    default:
      return Status::NotRecognised;
  }
  h.rle = imageType >= 9;
  if (mapType > 1) return Status::NotRecognised;
  if (h.kind == TgaHeader::Kind::ColourMapped && mapType != 1) return Status::NotRecognised;
  if (!IsPixelSizeFor(h.kind, pixelBits)) return Status::NotRecognised;
  // A map of entries is skipped over in true-colour and grey pictures, so
  // its entry size must still be one we can measure.
  if (mapType == 1 && mapLength > 0 && !IsMapEntrySize(mapEntryBits)) return Status::NotRecognised;
  h.alphaBits = descriptor & 0x0F;
  if (h.alphaBits > 8) return Status::NotRecognised;
  if ((descriptor & 0xC0) != 0) return Status::Unsupported;  // interleaved rows, from the 1980s
  if (width == 0 || height == 0) return Status::BadHeader;
  if (h.kind == TgaHeader::Kind::ColourMapped && mapLength == 0) return Status::BadHeader;

  h.width = width;
  h.height = height;
  h.pixelBits = pixelBits;
  h.topFirst = (descriptor & 0x20) != 0;
  h.rightToLeft = (descriptor & 0x10) != 0;
  h.mapFirstEntry = mapFirst;
  h.mapLength = mapType == 1 ? mapLength : 0;
  h.mapEntryBits = h.mapLength > 0 ? mapEntryBits : 0;

  // The sizes here fit easily: 255 + 65535 * 4 bytes at most.
  in.Skip(idLength);
  h.mapOffset = in.Position();
  in.Skip(static_cast<std::size_t>(h.mapLength) * BytesForBits(h.mapEntryBits));
  if (in.Failed()) return Status::Truncated;
  h.pixelOffset = in.Position();
  h.attributesType = AttributesType(data);
  header = h;
  return Status::Ok;
}

}  // namespace nv
