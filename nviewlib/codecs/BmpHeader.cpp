#include "BmpHeader.h"

#include <algorithm>

#include "ByteReader.h"

namespace nv::bmp {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
// An OS/2 bitmap array ("BA") holds a file header of its own before the first
// bitmap's; the offsets inside count from the start of the whole file.
constexpr std::size_t kArrayHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x, 16-bit sizes, 3-byte palette entries
constexpr std::uint32_t kInfoHeaderSize = 40;  // Windows 3
constexpr std::size_t kLongestHeader = 124;    // Windows 5

enum Compression : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,  // on OS/2 2.x with one bit per pixel: Huffman 1D
  kBiJpeg = 4,       // on OS/2 2.x with 24 bits per pixel: RLE24
  kBiPng = 5,
  kBiAlphaBitfields = 6,
  kBiCmyk = 11,
  kBiCmykRle8 = 12,
  kBiCmykRle4 = 13,
};

// The Windows 3 header and its extensions with masks (52, 56), colour space
// (108) and profile (124).
bool IsWindowsHeaderSize(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// OS/2 2.x headers may stop after any field from 16 bytes up to 64; 40 is read
// as Windows, which it cannot be told apart from.
bool IsOs2v2HeaderSize(std::uint32_t size) { return size >= 16 && size <= 64 && !IsWindowsHeaderSize(size); }

bool IsDecodedBitCount(std::uint32_t bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool StartsWith(std::span<const std::uint8_t> data, std::size_t offset, std::uint8_t a, std::uint8_t b) {
  return data.size() >= offset + 2 && data[offset] == a && data[offset + 1] == b;
}

struct InfoFields {
  std::uint32_t size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: top row first
  std::uint32_t planes = 0;
  std::uint32_t bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // only for headers of 52 bytes and more
};

// Reads the info header at `offset`. Fields past the end of a short header
// read as zero, which is what those headers mean.
Status ReadInfoFields(std::span<const std::uint8_t> data, std::size_t offset, InfoFields& fields) {
  ByteReader sizeReader(data);
  sizeReader.Seek(offset);
  fields.size = sizeReader.U32();
  if (sizeReader.Failed()) return Status::Truncated;
  if (fields.size != kCoreHeaderSize && !IsWindowsHeaderSize(fields.size) && !IsOs2v2HeaderSize(fields.size)) {
    return Status::BadHeader;
  }
  if (data.size() - offset < fields.size) return Status::Truncated;

  std::array<std::uint8_t, kLongestHeader> padded{};
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(offset), fields.size, padded.begin());
  ByteReader in(padded);
  in.Skip(4);
  if (fields.size == kCoreHeaderSize) {
    fields.width = in.U16();
    fields.height = in.U16();
    fields.planes = in.U16();
    fields.bitCount = in.U16();
    return Status::Ok;
  }
  fields.width = in.I32();
  fields.height = in.I32();
  fields.planes = in.U16();
  fields.bitCount = in.U16();
  fields.compression = in.U32();
  in.Skip(12);  // image size (often wrong, never needed), resolution
  fields.colorsUsed = in.U32();
  in.Skip(4);  // important colours
  if (IsWindowsHeaderSize(fields.size)) {
    for (auto& mask : fields.masks) mask = in.U32();
  }
  return Status::Ok;
}

// Settles the encoding from compression and bit count. `masksAfterHeader`
// gets the count of mask words that follow a 40-byte header.
Status SettleEncoding(const InfoFields& fields, Encoding& encoding, int& masksAfterHeader) {
  const std::uint32_t bits = fields.bitCount;
  const bool os2v2 = IsOs2v2HeaderSize(fields.size);
  masksAfterHeader = 0;
  if (fields.compression == kBiJpeg && bits == 24) {
    encoding = Encoding::Rle24;
    return fields.height < 0 ? Status::BadHeader : Status::Ok;
  }
  if (fields.compression == kBiJpeg || fields.compression == kBiPng || bits == 64) return Status::Unsupported;
  if (!IsDecodedBitCount(bits)) return Status::BadHeader;
  switch (fields.compression) {
    case kBiRgb:
      encoding = Encoding::Rgb;
      return Status::Ok;
    case kBiRle8:
    case kBiRle4: {
      const bool eight = fields.compression == kBiRle8;
      if (bits != (eight ? 8u : 4u)) return Status::BadHeader;
      // Run-length data have no top-down form.
      if (fields.height < 0) return Status::BadHeader;
      encoding = eight ? Encoding::Rle8 : Encoding::Rle4;
      return Status::Ok;
    }
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (fields.compression == kBiBitfields && (bits == 1 || os2v2)) return Status::Unsupported;  // Huffman 1D
      if (os2v2 || bits < 16) return Status::BadHeader;
      encoding = Encoding::Bitfields;
      if (fields.size == kInfoHeaderSize) masksAfterHeader = fields.compression == kBiAlphaBitfields ? 4 : 3;
      return Status::Ok;
    case kBiCmyk:
    case kBiCmykRle8:
    case kBiCmykRle4:
      return Status::Unsupported;
    default:
      return Status::BadHeader;
  }
}

// The fixed layouts of uncompressed 16 and 32-bit pixels.
std::array<std::uint32_t, 4> DefaultMasks(int bits) {
  if (bits == 16) return {0x7C00, 0x03E0, 0x001F, 0};
  return {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

Status ReadMasks(std::span<const std::uint8_t> data, std::size_t masksOffset, int masksAfterHeader,
                 const InfoFields& fields, BmpHeader& header) {
  if (header.encoding == Encoding::Rgb) {
    if (header.bitCount == 16 || header.bitCount == 32) header.masks = DefaultMasks(header.bitCount);
    return Status::Ok;
  }
  if (header.encoding != Encoding::Bitfields) return Status::Ok;
  header.masks = fields.masks;  // a 52-byte header ends before the alpha mask, which reads as zero
  if (masksAfterHeader > 0) {
    ByteReader in(data);
    in.Seek(masksOffset);
    header.masks = {};
    for (int i = 0; i < masksAfterHeader; ++i) header.masks[static_cast<std::size_t>(i)] = in.U32();
    if (in.Failed()) return Status::Truncated;
  }
  // Some writers mark 16/32-bit files as bitfields and leave the masks zero.
  if ((header.masks[0] | header.masks[1] | header.masks[2]) == 0) {
    const auto alpha = header.masks[3];
    header.masks = DefaultMasks(header.bitCount == 16 ? 16 : 32);
    header.masks[3] = alpha;
  }
  return Status::Ok;
}

}  // namespace

bool IsBareDibHeader(std::span<const std::uint8_t> data) {
  InfoFields fields;
  if (ReadInfoFields(data, 0, fields) != Status::Ok) return false;
  if (fields.size != kCoreHeaderSize && !IsWindowsHeaderSize(fields.size)) return false;
  if (fields.planes != 1 || fields.width <= 0 || fields.height == 0) return false;
  if (!IsDecodedBitCount(fields.bitCount) || fields.colorsUsed > 256) return false;
  const std::uint32_t bits = fields.bitCount;
  switch (fields.compression) {
    case kBiRgb:
      return true;
    case kBiRle8:
      return bits == 8 && fields.height > 0;
    case kBiRle4:
      return bits == 4 && fields.height > 0;
    case kBiBitfields:
    case kBiAlphaBitfields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

Status ParseBmpHeader(std::span<const std::uint8_t> data, BmpHeader& header) {
  header = BmpHeader{};
  bool hasFileHeader = true;
  std::size_t fileStart = 0;
  if (StartsWith(data, 0, 'B', 'M')) {
    fileStart = 0;
  } else if (StartsWith(data, 0, 'B', 'A') && StartsWith(data, kArrayHeaderSize, 'B', 'M')) {
    fileStart = kArrayHeaderSize;  // the first bitmap of the array
  } else if (IsBareDibHeader(data)) {
    hasFileHeader = false;
  } else {
    return Status::NotRecognised;
  }

  std::uint32_t declaredPixelOffset = 0;
  std::size_t infoStart = 0;
  if (hasFileHeader) {
    ByteReader in(data);
    in.Seek(fileStart + 10);
    declaredPixelOffset = in.U32();
    if (in.Failed()) return Status::Truncated;
    infoStart = fileStart + kFileHeaderSize;
  }

  InfoFields fields;
  if (const Status status = ReadInfoFields(data, infoStart, fields); status != Status::Ok) return status;
  if (fields.planes != 1) return Status::BadHeader;
  if (fields.width <= 0 || fields.height == 0) return Status::BadHeader;
  int masksAfterHeader = 0;
  if (const Status status = SettleEncoding(fields, header.encoding, masksAfterHeader); status != Status::Ok) {
    return status;
  }
  header.width = fields.width;
  header.topDown = fields.height < 0;
  header.height = header.topDown ? -fields.height : fields.height;
  header.bitCount = static_cast<int>(fields.bitCount);

  const std::size_t masksOffset = infoStart + fields.size;
  if (const Status status = ReadMasks(data, masksOffset, masksAfterHeader, fields, header); status != Status::Ok) {
    return status;
  }

  // The palette follows the header and masks. Its declared length may be
  // longer than the bit depth needs (only the first 256 entries matter) or,
  // in OS/2 1.x files, cut short by the pixel offset.
  const std::uint64_t paletteStart = masksOffset + 4u * static_cast<std::uint64_t>(masksAfterHeader);
  const std::uint64_t entryBytes = fields.size == kCoreHeaderSize ? 3 : 4;
  std::uint64_t declaredEntries = fields.colorsUsed;
  if (declaredEntries == 0 && header.bitCount <= 8) declaredEntries = std::uint64_t{1} << header.bitCount;
  const std::uint64_t paletteEnd = paletteStart + declaredEntries * entryBytes;

  // A pixel offset that points into the headers or past the end of the file
  // is a writer's mistake; the pixels then start where the palette ends.
  std::uint64_t pixelOffset = paletteEnd;
  if (hasFileHeader && declaredPixelOffset >= paletteStart && declaredPixelOffset < data.size()) {
    pixelOffset = declaredPixelOffset;
  }
  header.pixelOffset = static_cast<std::size_t>(std::min<std::uint64_t>(pixelOffset, data.size()));

  if (header.bitCount <= 8) {
    const std::uint64_t paletteLimit = std::min<std::uint64_t>(pixelOffset, data.size());
    const std::uint64_t paletteRoom = paletteLimit > paletteStart ? paletteLimit - paletteStart : 0;
    const std::uint64_t entries = std::min({declaredEntries, paletteRoom / entryBytes, std::uint64_t{256}});
    const auto* entry = data.data() + paletteStart;
    for (std::uint64_t i = 0; i < entries; ++i, entry += entryBytes) {
      header.palette.Set(static_cast<std::uint8_t>(i), {entry[0], entry[1], entry[2]});
    }
    header.paletteSize = static_cast<int>(entries);
  }
  return Status::Ok;
}

}  // namespace nv::bmp
