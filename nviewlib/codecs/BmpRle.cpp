#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "BmpPixels.h"

namespace nv::bmp {
namespace {

// The pen of a run-length stream: a position counted from the bottom-left
// corner, as the stream counts it. Pixels right of the picture are dropped;
// the stream is over once the pen passes the top row.
class RlePen {
 public:
  RlePen(const BmpHeader& header, Canvas& canvas)
      : canvas_(canvas), width_(static_cast<unsigned>(header.width)), height_(header.height) {
    SelectRow();
  }

  bool PastTop() const { return y_ >= height_; }
  // Every pixel painted or skipped up to the end of the last row.
  bool LastRowDone() const { return PastTop() || (y_ == height_ - 1 && x_ >= width_); }

  // The next `count` pixels of the row, as far as they lie inside the
  // picture: where the first one goes and how many of them to paint. The pen
  // moves past all `count`. Clipping a whole run at once leaves the painting
  // loops without a test per pixel.
  struct Span {
    std::uint8_t* at = nullptr;
    unsigned visible = 0;
  };
  Span Advance(unsigned count) {
    Span span;
    if (row_ == nullptr) return span;
    span.at = row_ + 3 * std::size_t{x_};
    span.visible = std::min(count, width_ - x_);
    x_ += span.visible;
    return span;
  }

  void EndOfLine() {
    x_ = 0;
    ++y_;
    SelectRow();
  }

  // Photographs encoded in RLE8 are almost all runs of one and two pixels:
  // those, as long as they fit in the row, in one tight loop with the pen in
  // locals. Stops at any other code, or with fewer than two bytes left;
  // every pixel takes exactly its three bytes (PaintRun's scheme).
  void PaintShortRuns(const std::uint8_t* data, std::size_t& pos, std::size_t size, const PackedPalette& words) {
    if (row_ == nullptr) return;
    std::uint8_t* const row = row_;
    unsigned x = x_;
    std::size_t at = pos;
    std::uint8_t scratch[4];
    while (size - at >= 2) {
      const unsigned count = data[at];
      if (count - 1u > 1u || count > width_ - x) break;
      const auto colour = words[data[at + 1]];
      std::uint8_t* const first = row + 3 * std::size_t{x};
      PutPixelWord(count == 2 ? first + 3 : scratch, colour);
      PutPixelWord(first, colour);
      x += count;
      at += 2;
    }
    x_ = x;
    pos = at;
  }

  void Move(unsigned dx, unsigned dy) {
    x_ = std::min(x_ + dx, width_);
    y_ += dy;
    if (dy != 0) SelectRow();
  }

 private:
  void SelectRow() { row_ = y_ < height_ ? canvas_.Row(static_cast<int>(height_ - 1 - y_)) : nullptr; }

  Canvas& canvas_;
  unsigned width_;  // at most kMaxDimension
  std::int64_t height_;
  // x stops at the right edge: every pixel past it is dropped alike. y grows
  // by at most 255 per four bytes of input, so it cannot overflow.
  unsigned x_ = 0;
  std::int64_t y_ = 0;
  std::uint8_t* row_ = nullptr;
};

void PutBgr(std::uint8_t* at, const Bgr& colour) {
  at[0] = colour[0];
  at[1] = colour[1];
  at[2] = colour[2];
}

// A run of one colour. Photographs are full of runs of one and two pixels in
// no order a branch could guess: both take the same path, where a run of one
// writes its would-be second pixel to a scratch place. Longer runs: every
// pixel but the last is a four-byte store whose fourth byte the next pixel
// overwrites.
void PaintRun(const RlePen::Span& span, PixelWord colour) {
  if (span.visible == 0) return;
  if (span.visible <= 2) {
    std::uint8_t scratch[3];
    PutPixelWord(span.visible == 2 ? span.at + 3 : scratch, colour);
    PutPixelWord(span.at, colour);
    return;
  }
  std::uint8_t* at = span.at;
  for (unsigned i = 1; i < span.visible; ++i, at += 3) std::memcpy(at, &colour, 4);
  PutPixelWord(at, colour);
}

// A run of two alternating colours, the first one first (RLE4).
void PaintRun(const RlePen::Span& span, const Bgr& first, const Bgr& second) {
  std::uint8_t* at = span.at;
  for (unsigned i = 0; i < span.visible; ++i, at += 3) PutBgr(at, i % 2 == 0 ? first : second);
}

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

// Paints as many of the run's `count` pixels as `bytes` hold.
void PaintAbsolute(Encoding encoding, std::span<const std::uint8_t> bytes, unsigned count, const Palette& palette,
                   const PackedPalette& words, RlePen& pen) {
  switch (encoding) {
    case Encoding::Rle4: {
      const RlePen::Span span = pen.Advance(std::min<unsigned>(count, static_cast<unsigned>(bytes.size() * 2)));
      for (std::size_t i = 0; i < span.visible; ++i) {
        const std::uint8_t pair = bytes[i / 2];
        PutBgr(span.at + 3 * i, palette[i % 2 == 0 ? pair >> 4 : pair & 0x0F]);
      }
      return;
    }
    case Encoding::Rle24: {
      const RlePen::Span span = pen.Advance(std::min<unsigned>(count, static_cast<unsigned>(bytes.size() / 3)));
      for (std::size_t i = 0; i < span.visible; ++i)
        PutBgr(span.at + 3 * i, {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]});
      return;
    }
    default: {
      const RlePen::Span span = pen.Advance(std::min<unsigned>(count, static_cast<unsigned>(bytes.size())));
      if (span.visible > 0) words.PaintRow(bytes.data(), span.visible, span.at);
      return;
    }
  }
}

// Many writers leave out the final end-of-bitmap code, so data that stop at
// the end of the last row are a whole picture; stopping anywhere earlier,
// inside the last row too, is a cut file.
Status EndOfData(const RlePen& pen) { return pen.LastRowDone() ? Status::Ok : Status::Truncated; }

}  // namespace

Status DecodeRunLength(const BmpHeader& header, std::span<const std::uint8_t> pixels, Canvas& canvas) {
  const Encoding encoding = header.encoding;
  const auto& palette = header.palette;
  const PackedPalette words(palette);
  RlePen pen(header, canvas);
  const std::uint8_t* const data = pixels.data();
  const std::size_t size = pixels.size();
  std::size_t pos = 0;
  // Every pass reads at least two bytes, so the loop ends with the data. The
  // pen only moves up at an end of line or a delta: only those can end the
  // picture.
  for (;;) {
    if (encoding == Encoding::Rle8) pen.PaintShortRuns(data, pos, size, words);
    if (size - pos < 2) return EndOfData(pen);
    const unsigned count = data[pos];
    const std::uint8_t code = data[pos + 1];
    pos += 2;
    if (count > 0) {
      if (encoding == Encoding::Rle8) {
        PaintRun(pen.Advance(count), words[code]);
      } else if (encoding == Encoding::Rle4) {
        PaintRun(pen.Advance(count), palette[code >> 4], palette[code & 0x0F]);
      } else {
        if (size - pos < 2) return EndOfData(pen);
        const PixelWord colour = ToPixelWord({code, data[pos], data[pos + 1]});
        pos += 2;
        PaintRun(pen.Advance(count), colour);
      }
      continue;
    }
    if (code == 0) {
      pen.EndOfLine();
    } else if (code == 1) {
      return Status::Ok;
    } else if (code == 2) {
      if (size - pos < 2) return EndOfData(pen);
      pen.Move(data[pos], data[pos + 1]);
      pos += 2;
    } else {
      const std::size_t wanted = AbsoluteBytes(encoding, code);
      const std::size_t available = std::min(wanted, size - pos);
      PaintAbsolute(encoding, pixels.subspan(pos, available), code, palette, words, pen);
      pos += available;
      if (available < wanted) return EndOfData(pen);
      if (wanted % 2 != 0 && pos < size) ++pos;
      continue;
    }
    if (pen.PastTop()) return Status::Ok;
  }
}

}  // namespace nv::bmp
