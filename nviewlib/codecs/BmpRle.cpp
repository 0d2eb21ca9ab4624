#include <algorithm>
#include <cstring>

#include "BmpPixels.h"
#include "ByteReader.h"

namespace nv::bmp {
namespace {

// The pen of a run-length stream: a position counted from the bottom-left
// corner, as the stream counts it. Pixels right of the picture are dropped;
// the stream is over once the pen passes the top row.
class RlePen {
 public:
  RlePen(const BmpHeader& header, Canvas& canvas) : canvas_(canvas), width_(header.width), height_(header.height) {
    SelectRow();
  }

  bool PastTop() const { return y_ >= height_; }
  bool OnLastRow() const { return y_ >= height_ - 1; }

  void Put(const Bgr& colour) {
    if (row_ != nullptr && x_ < width_) std::memcpy(row_ + 3 * x_, colour.data(), 3);
    ++x_;
  }

  void EndOfLine() {
    x_ = 0;
    ++y_;
    SelectRow();
  }

  void Move(unsigned dx, unsigned dy) {
    x_ += dx;
    y_ += dy;
    if (dy != 0) SelectRow();
  }

 private:
  void SelectRow() { row_ = y_ < height_ ? canvas_.Row(static_cast<int>(height_ - 1 - y_)) : nullptr; }

  Canvas& canvas_;
  std::int64_t width_;
  std::int64_t height_;
  // Both grow by at most 255 per two bytes of input, so they cannot overflow.
  std::int64_t x_ = 0;
  std::int64_t y_ = 0;
  std::uint8_t* row_ = nullptr;
};

// Bytes that an absolute run of `count` pixels takes, before its padding to
// an even length.
std::size_t AbsoluteBytes(Encoding encoding, unsigned count) {
  switch (encoding) {
    case Encoding::Rle4:
      return (count + 1) / 2;
    case Encoding::Rle24:
      return 3 * std::size_t{count};
    default:
      return count;
  }
}

void PaintAbsolute(Encoding encoding, std::span<const std::uint8_t> bytes, unsigned count, const Palette& palette,
                   RlePen& pen) {
  switch (encoding) {
    case Encoding::Rle4:
      count = std::min<unsigned>(count, static_cast<unsigned>(bytes.size() * 2));
      for (unsigned i = 0; i < count; ++i) {
        const std::uint8_t pair = bytes[i / 2];
        pen.Put(palette[i % 2 == 0 ? pair >> 4 : pair & 0x0F]);
      }
      return;
    case Encoding::Rle24:
      count = std::min<unsigned>(count, static_cast<unsigned>(bytes.size() / 3));
      for (std::size_t i = 0; i < count; ++i) pen.Put({bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
      return;
    default:
      count = std::min<unsigned>(count, static_cast<unsigned>(bytes.size()));
      for (unsigned i = 0; i < count; ++i) pen.Put(palette[bytes[i]]);
      return;
  }
}

// Many writers leave out the final end-of-bitmap code, so data that stop on
// the last row are a whole picture; stopping earlier is a cut file.
Status EndOfData(const RlePen& pen) { return pen.OnLastRow() ? Status::Ok : Status::Truncated; }

}  // namespace

Status DecodeRunLength(const BmpHeader& header, std::span<const std::uint8_t> pixels, Canvas& canvas) {
  const Encoding encoding = header.encoding;
  const auto& palette = header.palette;
  ByteReader in(pixels);
  RlePen pen(header, canvas);
  // Every pass reads at least two bytes, so the loop ends with the data.
  while (!pen.PastTop()) {
    if (in.Failed() || in.Remaining() < 2) return EndOfData(pen);
    const unsigned count = in.U8();
    const std::uint8_t code = in.U8();
    if (count > 0) {
      // A run of one colour (RLE4: two alternating colours).
      if (encoding == Encoding::Rle24) {
        const std::uint8_t green = in.U8();
        const std::uint8_t red = in.U8();
        if (in.Failed()) return EndOfData(pen);
        const Bgr colour{code, green, red};
        for (unsigned i = 0; i < count; ++i) pen.Put(colour);
      } else if (encoding == Encoding::Rle4) {
        const Bgr& high = palette[code >> 4];
        const Bgr& low = palette[code & 0x0F];
        for (unsigned i = 0; i < count; ++i) pen.Put(i % 2 == 0 ? high : low);
      } else {
        const Bgr& colour = palette[code];
        for (unsigned i = 0; i < count; ++i) pen.Put(colour);
      }
      continue;
    }
    switch (code) {
      case 0:
        pen.EndOfLine();
        break;
      case 1:
        return Status::Ok;
      case 2: {
        const unsigned dx = in.U8();
        const unsigned dy = in.U8();
        if (in.Failed()) return EndOfData(pen);
        pen.Move(dx, dy);
        break;
      }
      default: {
        const std::size_t wanted = AbsoluteBytes(encoding, code);
        const auto bytes = in.Bytes(std::min(wanted, in.Remaining()));
        PaintAbsolute(encoding, bytes, code, palette, pen);
        if (bytes.size() < wanted) return EndOfData(pen);
        if (wanted % 2 != 0 && in.Remaining() > 0) in.Skip(1);
        break;
      }
    }
  }
  return Status::Ok;
}

}  // namespace nv::bmp
