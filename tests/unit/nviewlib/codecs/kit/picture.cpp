/*
 * Runs decoders into a checked canvas, turns their pixels into plain RGB samples and compares
 * those with reference pictures. Decode and DecodeJpegBytes give the decoder a fresh
 * ExactRowCanvas, then Finish checks it and copies the pixels out through PictureOf. A reference
 * with alpha must go through OverWhite first, because Difference takes 3 channels only. Difference
 * scales its first picture to the depth of its second, so the decode comes first and the reference
 * second.
 */
#include "kit/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "kit/exact_row_canvas.h"

namespace nv::test {

namespace {

Decoded Finish(Status status, const ExactRowCanvas& canvas) {
  EXPECT_LE(canvas.allocations, 1) << "a decoder allocates once";
  EXPECT_TRUE(canvas.PaddingIntact()) << "a row was written past its last pixel";
  Decoded d;
  d.status = status;
  // A file that ends early still yields its picture; for other statuses the picture stays 0 by 0.
  if (status == Status::Ok || status == Status::Incomplete) d.picture = PictureOf(canvas);
  return d;
}

}  // namespace

Decoded Decode(DecodeFn decode, const std::vector<std::uint8_t>& bytes) {
  ExactRowCanvas canvas;
  const Status status = decode(bytes, canvas);
  return Finish(status, canvas);
}

Decoded DecodeJpegBytes(const std::vector<std::uint8_t>& bytes, JpegMarkers* markers) {
  ExactRowCanvas canvas;
  const Status status = DecodeJpeg(bytes, canvas, markers);
  return Finish(status, canvas);
}

Picture PictureOf(const ExactRowCanvas& canvas) {
  const int width = canvas.Width();
  const int height = canvas.Height();
  Picture p{width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = canvas.Pixel(x, y);
      std::uint8_t* out = p.At(x, y);
      out[0] = static_cast<std::uint8_t>(rgb >> 16);
      out[1] = static_cast<std::uint8_t>(rgb >> 8);
      out[2] = static_cast<std::uint8_t>(rgb);
    }
  }
  return p;
}

Bgr PixelAt(const Picture& picture, int x, int y) {
  const std::uint8_t* s = picture.At(x, y);
  return {s[2], s[1], s[0]};
}

void ExpectDecodedPixels(DecodeFn decode, const std::vector<std::uint8_t>& file, const BgrRows& rows, Status expected) {
  const Decoded d = Decode(decode, file);
  // ASSERT leaves this function on a mismatch, so the loops index rows only once the sizes agree.
  // rows must not be empty, and each row must be as long as the first.
  ASSERT_EQ(d.status, expected) << StatusText(d.status);
  ASSERT_EQ(d.picture.height, static_cast<int>(rows.size()));
  ASSERT_EQ(d.picture.width, static_cast<int>(rows[0].size()));
  for (int y = 0; y < d.picture.height; ++y) {
    for (int x = 0; x < d.picture.width; ++x) {
      EXPECT_EQ(PixelAt(d.picture, x, y), rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "pixel " << x << "," << y;
    }
  }
}

bool TgaDeclaresNoAlpha(const std::vector<std::uint8_t>& file) {
  // The size check comes first because bytes 2, 16 and 17 lie in the 18-byte header. In a 32-bit
  // file a descriptor of 0x28 declares 8 alpha bits and gives false; 0x20 declares none and gives
  // true.
  return file.size() >= 18 && (file[2] == 2 || file[2] == 10) && file[16] == 32 && (file[17] & 0x0F) == 0;
}

Picture Opaque(Picture picture) {
  if (picture.channels != 4) return picture;
  for (std::size_t i = 3; i < picture.samples.size(); i += 4) picture.samples[i] = 255;
  return picture;
}

Picture OverWhite(const Picture& reference, bool zeroAlphaIsOpaque) {
  Picture p{reference.width, reference.height, {}, 3, reference.maxValue};
  const std::size_t count = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
  p.samples.resize(count * 3);
  const bool hasAlpha = reference.channels == 4;
  bool anyAlpha = false;
  // The whole alpha channel is scanned before any pixel is written, since one non-zero sample
  // makes the zeros elsewhere mean transparent.
  for (std::size_t i = 0; hasAlpha && i < count; ++i) anyAlpha = anyAlpha || reference.samples[i * 4 + 3] != 0;
  const bool opaque = !hasAlpha || (!anyAlpha && zeroAlphaIsOpaque);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* s = reference.samples.data() + i * static_cast<std::size_t>(reference.channels);
    std::uint8_t* d = p.samples.data() + i * 3;
    if (reference.maxValue == 255) {
      std::uint8_t bgr[3];
      // A 3-channel reference has no s[3]; it counts as opaque, so that sample is not read.
      PutPixel(bgr, s[2], s[1], s[0], opaque ? 255 : s[3]);
      d[0] = bgr[2];
      d[1] = bgr[1];
      d[2] = bgr[0];
    } else {
      // None of the tools writes partial alpha below 8 bits.
      const bool shown = opaque || s[3] == reference.maxValue;
      for (int c = 0; c < 3; ++c) d[c] = shown ? s[c] : static_cast<std::uint8_t>(reference.maxValue);
    }
  }
  return p;
}

std::string Difference(const Picture& got, const Picture& want, int tolerance, int significantBits) {
  std::ostringstream s;
  if (got.width != want.width || got.height != want.height || got.channels != 3 || want.channels != 3) {
    s << "size " << got.width << "x" << got.height << "x" << got.channels << ", expected " << want.width << "x"
      << want.height << "x" << want.channels;
    return s.str();
  }
  int shown = 0;
  long differing = 0;
  const int drop = 8 - significantBits;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) {
      const std::uint8_t* g = got.At(x, y);
      const std::uint8_t* w = want.At(x, y);
      bool same = true;
      int scaled[3];
      for (int c = 0; c < 3; ++c) {
        // Rounds to the reference's depth: at maxValue 31, 132 becomes (4092 + 127) / 255 = 16.
        scaled[c] = want.maxValue == 255 ? g[c] : (g[c] * want.maxValue + 127) / 255;
        // With 5 significant bits drop is 3, so 132 and 135 both become 16 and agree; tolerance
        // then counts steps of the shifted values.
        same = same && std::abs((scaled[c] >> drop) - (w[c] >> drop)) <= tolerance;
      }
      if (same) continue;
      ++differing;
      if (shown++ < 5) {
        s << "(" << x << "," << y << ") RGB " << scaled[0] << "," << scaled[1] << "," << scaled[2] << " expected "
          << int{w[0]} << "," << int{w[1]} << "," << int{w[2]} << "; ";
      }
    }
  }
  if (differing == 0) return "";
  s << differing << " pixels differ by more than " << tolerance;
  return s.str();
}

int MaxDifference(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels || a.samples.size() != b.samples.size()) {
    // One more than two 8-bit samples can differ by, so a size mismatch cannot pass for a
    // difference of samples.
    return 256;
  }
  int worst = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    worst = std::max(worst, std::abs(int{a.samples[i]} - int{b.samples[i]}));
  }
  return worst;
}

Picture GradientPicture(int width, int height, unsigned seed) {
  Picture p{width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)};
  unsigned state = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      // The top byte modulo 25 is 0 to 24, so noise runs from -12 to 12.
      const int noise = static_cast<int>((state >> 24) % 25) - 12;
      std::uint8_t* px = p.At(x, y);
      // max keeps the divisor at 1 or more for a picture one pixel wide.
      const int r = x * 255 / std::max(1, width - 1);
      const int g = y * 255 / std::max(1, height - 1);
      // Blue climbs to 128 along the diagonal, and stripes 7 pixels wide raise it in turn: x from
      // 0 to 6 adds nothing, 7 to 13 adds 64.
      const int b = ((x + y) * 128 / std::max(1, width + height - 2) + (x / 7 % 2) * 64);
      // Without the clamp 255 + 12 = 267 would wrap to 11 in the cast.
      px[0] = static_cast<std::uint8_t>(std::clamp(r + noise, 0, 255));
      px[1] = static_cast<std::uint8_t>(std::clamp(g + noise, 0, 255));
      px[2] = static_cast<std::uint8_t>(std::clamp(b + noise, 0, 255));
    }
  }
  return p;
}

}  // namespace nv::test
