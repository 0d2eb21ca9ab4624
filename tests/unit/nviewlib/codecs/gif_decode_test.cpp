// DecodeGif on small hand-built files, each showing one rule: placement on
// the screen, clipping, interlace, colour tables, transparency, and what a
// damaged file gives.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
// What a transparent pixel, and any part of the screen that no frame covers, is expected to look
// like.
constexpr Rgb kWhite{255, 255, 255};
// Stands both for the padding that fills a table up to a power of two and for an index past the
// table's end, so the two cases expect the same colour.
constexpr Rgb kBlack{0, 0, 0};

// One image of the file under construction. pixels must hold width * height indices in picture
// order even when interlaced is set, because InFileOrder does the reordering and steps through the
// vector by width without checking its size.
struct Frame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  std::vector<Rgb> localTable;       // empty: none
  int transparent = -1;              // -1: no graphic control extension
  std::vector<std::uint8_t> pixels;  // indices, rows top first
  int minCodeSize = 0;               // 0: from the table size
};

// The tests fill this by position, as in {7, 5, kFour, {f}, false}, so new fields belong at the
// end; one put in the middle would shift the meaning of every such list.
struct GifFile {
  int screenWidth = 0, screenHeight = 0;
  std::vector<Rgb> globalTable;  // empty: none
  std::vector<Frame> frames;
  bool trailer = true;
};

// Rounds up to the next power of two: 4 entries give 2 bits, 5 give 3, 200 give 8. An empty table
// gives 1, the same as a table of two. The GIF flag bytes store this value minus 1.
int TableBits(std::size_t entries) {  // the size field: 2^(bits) entries, at least 2
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  return bits;
}

// GIF stores its 16-bit numbers low byte first: 2000 (0x07D0) becomes D0 07. Higher bits are
// dropped, so values must stay within 0 to 65535.
void PutU16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The flags byte can only announce power-of-two sizes, so the table must be padded to exactly that
// many entries. With fewer bytes written, the decoder would take the following blocks for colours.
void PutTable(std::vector<std::uint8_t>& out, const std::vector<Rgb>& table) {
  const std::size_t entries = std::size_t{1} << TableBits(table.size());
  for (std::size_t i = 0; i < entries; ++i) {
    const Rgb c = i < table.size() ? table[i] : kBlack;
    out.insert(out.end(), c.begin(), c.end());
  }
}

// LZW with only literal codes: a clear code comes often enough that the code
// width never grows. Valid for every decoder, and easy to cut at a known row.
std::vector<std::uint8_t> LzwLiterals(const std::vector<std::uint8_t>& indices, int minCodeSize) {
  // Codes below clear are the literals, clear itself resets the decoder's table and clear + 1 ends
  // the data. Each index must therefore be below 1 << minCodeSize, or it would be read as one of
  // these control codes.
  const int clear = 1 << minCodeSize;
  const int width = minCodeSize + 1;
  // After a clear the first literal adds no table entry and each later one adds one, starting at
  // clear + 2. For minCodeSize 2 the width is 3 and perClear is 8 - 4 - 2 = 2: two literals add
  // only entry 6. A third would add entry 7, fill the 3-bit range and make the decoder switch to
  // 4-bit codes.
  const int perClear = (1 << width) - clear - 2;
  std::vector<std::uint8_t> bytes;
  std::uint32_t acc = 0;
  int bits = 0;
  // Packs codes from the lowest bit up. With 3-bit codes, clear (4), 0 and 1 give 4 + (0 << 3) +
  // (1 << 6) = 0x44, and one bit stays in acc for the next byte. Fewer than 8 bits remain after
  // each call, so the 32-bit accumulator cannot overflow.
  auto emit = [&](int code) {
    acc |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      bytes.push_back(static_cast<std::uint8_t>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  // GIF data customarily opens with a clear code, which also starts the count of literals at a
  // known table state.
  emit(clear);
  int since = 0;
  for (std::uint8_t index : indices) {
    if (since == perClear) {
      emit(clear);
      since = 0;
    }
    emit(index);
    ++since;
  }
  emit(clear + 1);
  // The end code rarely stops on a byte boundary; the leftover bits go out in a last byte whose
  // high bits are zero.
  if (bits > 0) bytes.push_back(static_cast<std::uint8_t>(acc & 0xFF));
  return bytes;
}

// Turns picture order into the order in which the rows are stored. For 19 rows the four passes
// give 0, 8, 16, then 4, 12, then 2, 6, 10, 14, 18, then the odd rows 1 to 17, so each row appears
// exactly once.
std::vector<std::uint8_t> InFileOrder(const Frame& f) {
  if (!f.interlaced) return f.pixels;
  std::vector<std::uint8_t> out;
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < f.height; y += steps[pass]) {
      const auto row = f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.width;
      out.insert(out.end(), row, row + f.width);
    }
  }
  return out;
}

// Writes the blocks in the order the format needs: signature, screen descriptor, global table,
// then for each frame its control extension, descriptor, local table and pixel data. Without a
// global table the first record starts at byte 13; with kFour it starts at 25, an offset the
// damage tests rely on.
std::vector<std::uint8_t> Build(const GifFile& gif) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutU16(out, gif.screenWidth);
  PutU16(out, gif.screenHeight);
  out.push_back(gif.globalTable.empty() ? 0x00
                                        : static_cast<std::uint8_t>(0x80 | (TableBits(gif.globalTable.size()) - 1)));
  out.push_back(0);  // background index
  out.push_back(0);  // aspect
  if (!gif.globalTable.empty()) PutTable(out, gif.globalTable);
  for (const Frame& f : gif.frames) {
    if (f.transparent >= 0) {
      // Block size 4, then the flag bit for transparency, a zero delay of two bytes, the
      // transparent index and the terminator. The extension applies to the image that follows, so
      // it must come before the descriptor.
      out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, static_cast<std::uint8_t>(f.transparent), 0});
    }
    out.push_back(0x2C);
    PutU16(out, f.left);
    PutU16(out, f.top);
    PutU16(out, f.width);
    PutU16(out, f.height);
    std::uint8_t flags = f.interlaced ? 0x40 : 0x00;
    if (!f.localTable.empty()) flags |= static_cast<std::uint8_t>(0x80 | (TableBits(f.localTable.size()) - 1));
    out.push_back(flags);
    if (!f.localTable.empty()) PutTable(out, f.localTable);
    const std::vector<Rgb>& table = f.localTable.empty() ? gif.globalTable : f.localTable;
    // The format's smallest code size is 2, even for a table of two colours. With no table at all
    // this also yields 2, so a frame with larger indices has to set minCodeSize itself.
    const int minCode = f.minCodeSize > 0 ? f.minCodeSize : std::max(2, TableBits(table.size()));
    out.push_back(static_cast<std::uint8_t>(minCode));
    const std::vector<std::uint8_t> lzw = LzwLiterals(InFileOrder(f), minCode);
    // A sub-block's length is a single byte, hence at most 255 bytes each: 1448 bytes become five
    // full blocks and one of 173. A length of 0 is reserved for the terminator written after the
    // loop.
    for (std::size_t pos = 0; pos < lzw.size(); pos += 255) {
      const std::size_t n = std::min<std::size_t>(255, lzw.size() - pos);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), lzw.begin() + static_cast<std::ptrdiff_t>(pos),
                 lzw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    }
    out.push_back(0);  // block terminator
  }
  if (gif.trailer) out.push_back(0x3B);
  return out;
}

// Four distinct colours, none of them white or black, so a drawn pixel cannot be mistaken for bare
// screen, a transparent pixel or an index past the table.
const std::vector<Rgb> kFour = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {250, 250, 0}};

// The value depends on both coordinates, so shifted or swapped rows and columns tend to show up.
// colours may be at most 256, as each value is stored in one byte.
std::vector<std::uint8_t> Pattern(int width, int height, int colours) {
  std::vector<std::uint8_t> p(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      p[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>((x * 3 + y * 5 + x * y) % colours);
  }
  return p;
}

Rgb RgbAt(const Picture& p, int x, int y) {
  const std::uint8_t* px = p.At(x, y);
  return {px[0], px[1], px[2]};
}

// The picture a frame should give: its colours at its place, white elsewhere.
Picture Expected(int width, int height, const Frame& f, const std::vector<Rgb>& table, int dx = -1, int dy = -1) {
  // Starts all white, so pixels skipped below for lying off the screen or being transparent need
  // no further work.
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 255)};
  // A dx or dy of -1 means the frame's own offset; the zero-size screen tests pass 0 where that
  // offset must be ignored.
  const int left = dx >= 0 ? dx : f.left, top = dy >= 0 ? dy : f.top;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      const int cx = left + x, cy = top + y;
      if (cx >= width || cy >= height) continue;
      const int index = f.pixels[static_cast<std::size_t>(y) * f.width + x];
      // With no transparency f.transparent is -1, which no index can equal, so nothing is skipped.
      if (index == f.transparent) continue;
      const Rgb c = static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)] : kBlack;
      std::copy(c.begin(), c.end(), p.samples.begin() + (static_cast<std::ptrdiff_t>(cy) * width + cx) * 3);
    }
  }
  return p;
}

// The ASSERT leaves only this helper, not the calling test; it keeps the pixels from being
// compared when the decode did not succeed.
void ExpectPicture(const Decoded& d, const Picture& expected) {
  ASSERT_EQ(d.status, Status::Ok) << StatusText(d.status);
  EXPECT_EQ(MaxDifference(d.picture, expected), 0) << Difference(d.picture, expected, 0);
}

Frame FullFrame(int width, int height, int colours = 4) {
  Frame f;
  f.width = width;
  f.height = height;
  f.pixels = Pattern(width, height, colours);
  return f;
}

TEST(GifDecode, FrameCoveringTheScreenGivesItsColours) {
  const Frame f = FullFrame(7, 5);
  ExpectPicture(Decode(DecodeGif, Build({7, 5, kFour, {f}})), Expected(7, 5, f, kFour));
}

// The expected picture ignores the interlaced flag and uses f.pixels directly, while Build stores
// the rows reordered, so a match means the decoder put them back.
TEST(GifDecode, InterlacedRowsLandInPictureOrder) {
  // 19 rows reach every pass with uneven remainders.
  Frame f = FullFrame(6, 19);
  f.interlaced = true;
  ExpectPicture(Decode(DecodeGif, Build({6, 19, kFour, {f}})), Expected(6, 19, f, kFour));
}

TEST(GifDecode, LocalTableWinsOverGlobalTable) {
  Frame f = FullFrame(5, 4);
  f.localTable = {{1, 2, 3}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
  ExpectPicture(Decode(DecodeGif, Build({5, 4, kFour, {f}})), Expected(5, 4, f, f.localTable));
}

TEST(GifDecode, TransparentPixelsAreWhite) {
  Frame f = FullFrame(6, 6);
  f.transparent = 2;
  const Decoded d = Decode(DecodeGif, Build({6, 6, kFour, {f}}));
  ExpectPicture(d, Expected(6, 6, f, kFour));
  // The pattern does use index 2.
  bool sawWhite = false;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x)
      sawWhite |= f.pixels[static_cast<std::size_t>(y) * 6 + x] == 2 && RgbAt(d.picture, x, y) == kWhite;
  }
  // Guards against a test that proves nothing: kFour holds no white, so a white pixel at index 2
  // can only come from transparency.
  EXPECT_TRUE(sawWhite);
}

// The second frame's control extension comes after the first frame's data, so index 1 must keep
// its colour in the picture.
TEST(GifDecode, TransparencyOfALaterFrameDoesNotApply) {
  Frame first = FullFrame(4, 4);
  Frame second = FullFrame(4, 4);
  second.transparent = 1;
  ExpectPicture(Decode(DecodeGif, Build({4, 4, kFour, {first, second}})), Expected(4, 4, first, kFour));
}

TEST(GifDecode, OnlyTheFirstFrameIsDrawn) {
  Frame first = FullFrame(3, 3);
  Frame second = FullFrame(3, 3);
  second.localTable = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  ExpectPicture(Decode(DecodeGif, Build({3, 3, kFour, {first, second}})), Expected(3, 3, first, kFour));
}

TEST(GifDecode, ScreenOutsideTheFrameIsWhite) {
  Frame f = FullFrame(3, 2);
  f.left = 2;
  f.top = 3;
  ExpectPicture(Decode(DecodeGif, Build({8, 6, kFour, {f}})), Expected(8, 6, f, kFour));
}

// On the 5 by 4 screen only columns 3 and 4 and rows 2 and 3 show, that is the frame's top left 2
// by 2 pixels. The hidden pixels still take up codes that have to be read past.
TEST(GifDecode, FrameReachingPastTheScreenIsClipped) {
  Frame f = FullFrame(6, 7);
  f.left = 3;
  f.top = 2;
  ExpectPicture(Decode(DecodeGif, Build({5, 4, kFour, {f}})), Expected(5, 4, f, kFour));
}

// Rows 0 to 7 of 21 are visible, but hidden rows 8 and 16 are stored before visible row 4. A
// decoder that stopped at the first row off the screen would lose the rest.
TEST(GifDecode, InterlacedFrameReachingPastTheScreenIsClipped) {
  Frame f = FullFrame(4, 21);
  f.interlaced = true;
  f.top = 1;
  ExpectPicture(Decode(DecodeGif, Build({4, 9, kFour, {f}})), Expected(4, 9, f, kFour));
}

TEST(GifDecode, FrameEntirelyOffTheScreenLeavesItWhite) {
  Frame f = FullFrame(2, 2);
  f.left = 10;
  f.top = 10;
  ExpectPicture(Decode(DecodeGif, Build({4, 3, kFour, {f}})), Expected(4, 3, f, kFour));
}

// Were the left offset of 4 kept on a screen 5 wide, only one column would show. In the second
// case the height is the screen's own, so the top offset of 1 still counts and the frame fills
// rows 1 to 3.
TEST(GifDecode, ZeroScreenSizeTakesTheFrameSize) {
  Frame f = FullFrame(5, 3);
  f.left = 4;  // an offset in a dimension taken from the frame is ignored
  f.top = 1;
  ExpectPicture(Decode(DecodeGif, Build({0, 0, kFour, {f}})), Expected(5, 3, f, kFour, 0, 0));
  // One dimension only: the width from the frame, the height from the screen.
  ExpectPicture(Decode(DecodeGif, Build({0, 6, kFour, {f}})), Expected(5, 6, f, kFour, 0, 1));
}

TEST(GifDecode, IndexPastTheTableIsBlack) {
  Frame f = FullFrame(4, 4, 4);  // indices 0..3
  const std::vector<Rgb> two = {{10, 20, 30}, {40, 50, 60}};
  f.minCodeSize = 2;  // a table of 2 but codes for 4
  ExpectPicture(Decode(DecodeGif, Build({4, 4, two, {f}})), Expected(4, 4, f, two));
}

TEST(GifDecode, WithoutAnyTableIndicesAreGreyLevels) {
  Frame f = FullFrame(16, 16, 256);
  // Needed because Build would otherwise choose code size 2 for the missing table, and indices of
  // 4 and more would clash with the control codes.
  f.minCodeSize = 8;
  std::vector<Rgb> greys;
  for (int i = 0; i < 256; ++i)
    greys.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
  ExpectPicture(Decode(DecodeGif, Build({16, 16, {}, {f}})), Expected(16, 16, f, greys));
}

TEST(GifDecode, TrailerIsNotNeeded) {
  const Frame f = FullFrame(9, 4);
  ExpectPicture(Decode(DecodeGif, Build({9, 4, kFour, {f}, false})), Expected(9, 4, f, kFour));
}

// The end code sits inside the last data block, so the pixel data is whole even though the file
// stops right after it.
TEST(GifDecode, FileCutAfterTheLastDataBlockIsComplete) {
  const Frame f = FullFrame(9, 4);
  std::vector<std::uint8_t> bytes = Build({9, 4, kFour, {f}});
  bytes.erase(bytes.end() - 2, bytes.end());  // no block terminator, no trailer
  ExpectPicture(Decode(DecodeGif, bytes), Expected(9, 4, f, kFour));
}

TEST(GifDecode, FileCutInsideABlockAfterThePixelsIsComplete) {
  // All pixels and the end code are there; then comes a block whose length
  // says 200 while the file ends 5 bytes later.
  const Frame f = FullFrame(9, 4);
  std::vector<std::uint8_t> bytes = Build({9, 4, kFour, {f}});
  bytes.erase(bytes.end() - 2, bytes.end());
  bytes.insert(bytes.end(), {200, 1, 2, 3, 4, 5});
  ExpectPicture(Decode(DecodeGif, bytes), Expected(9, 4, f, kFour));
}

TEST(GifDecode, FileCutInsidePixelsKeepsTheRowsBefore) {
  Frame f = FullFrame(64, 20, 200);
  std::vector<Rgb> table;
  for (int i = 0; i < 256; ++i) table.push_back({static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)});
  const std::vector<std::uint8_t> bytes = Build({64, 20, table, {f}});
  const std::size_t header = 6 + 7 + 256 * 3 + 10 + 1;  // up to the LZW data's first block
  // These 600 bytes are three length bytes and 597 of data, or 530 whole 9-bit codes. Three of
  // them are clear codes, leaving 527 pixels: 8 full rows and 15 pixels of the next. Even without
  // the partial third block, 7 rows would remain, so the bound of 6 below leaves room for either
  // handling.
  std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(header + 600));
  const Decoded d = Decode(DecodeGif, cut);
  ASSERT_EQ(d.status, Status::Incomplete);
  const Picture full = Expected(64, 20, f, table);
  // A row is 64 codes of 9 bits, 72 bytes; 600 bytes hold about 8 rows: the first 6 are exact, the last 10 white.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 64; ++x) {
      const Rgb got = RgbAt(d.picture, x, y);
      if (y < 6) {
        ASSERT_EQ(got, RgbAt(full, x, y)) << x << "," << y;
      } else if (y >= 10) {
        ASSERT_EQ(got, kWhite) << x << "," << y;
      }
    }
  }
}

TEST(GifDecode, DamagedFilesAreRefusedWithTheirReason) {
  const Frame f = FullFrame(4, 4);
  const std::vector<std::uint8_t> good = Build({4, 4, kFour, {f}});
  // Signature, screen descriptor and a table of four colours: byte 25. The image descriptor takes
  // 10 bytes, so descriptor + 10 is the code size byte and descriptor + 11 the first block length.
  const std::size_t descriptor = 6 + 7 + 4 * 3;  // where the image descriptor starts
  auto cut = [&](std::size_t n) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  };
  auto patched = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> b = good;
    b[at] = value;
    return b;
  };
  std::vector<std::uint8_t> noImage = cut(descriptor);
  noImage.push_back(0x3B);
  Frame zeroWide = f;
  zeroWide.width = 0;
  zeroWide.pixels.clear();
  std::vector<std::uint8_t> badCode = cut(descriptor + 10);
  // In 0x7C the lowest three bits are 100, the clear code 4, and the next three are 111. Right
  // after a clear the first free entry is 6, and nothing has defined 7.
  badCode.insert(badCode.end(), {2, 2, 0x7C, 0x00, 0x00, 0x3B});  // min code 2; clear, then code 7 (undefined)

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Status expected;
  };
  // The expected statuses separate a file that merely ends too early (Truncated) from one whose
  // bytes are present but wrong (BadData, BadHeader). Anything without a full, known signature is
  // NotRecognised.
  const Case cases[] = {
      {"empty", {}, Status::NotRecognised},
      {"other signature", patched(4, '8'), Status::NotRecognised},
      {"signature only", cut(6), Status::Truncated},
      {"screen descriptor cut", cut(10), Status::Truncated},
      {"global table cut", cut(16), Status::Truncated},
      {"no record after the screen", cut(descriptor), Status::Truncated},
      {"image descriptor cut", cut(descriptor + 5), Status::Truncated},
      {"no pixel data", cut(descriptor + 11), Status::Truncated},
      {"trailer without image", noImage, Status::BadData},
      {"unknown record", patched(descriptor, 0x99), Status::BadData},
      {"frame of width 0", Build({4, 4, kFour, {zeroWide}}), Status::BadHeader},
      {"undefined LZW code first", badCode, Status::BadData},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(DecodeGif, c.bytes).status, c.expected) << c.name;
  }
}

TEST(GifDecode, SizesPastTheLimitsAreRefusedBeforeDecoding) {
  std::vector<std::uint8_t> bytes = Build({2000, 2000, kFour, {}});
  bytes.pop_back();  // the trailer
  // A frame far wider than its screen: 2000 visible rows of 65535 pixels each.
  bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xD0, 0x07, 0x00, 2, 0, 0x3B});
  // The frame claims 65535 * 2000, about 131 million pixels, but carries no LZW data at all.
  // TooLarge rather than a data error shows that the size is judged first.
  EXPECT_EQ(Decode(DecodeGif, bytes).status, Status::TooLarge);

  // A screen past the dimension limit.
  std::vector<std::uint8_t> big = Build({40000, 2, kFour, {FullFrame(2, 2)}});
  EXPECT_EQ(Decode(DecodeGif, big).status, Status::TooWide);
}

// The third input is one byte short of a signature and the fourth names a version that does not
// exist, so neither a prefix nor a near match is enough.
TEST(GifDecode, SniffWantsEitherVersionSignature) {
  const std::vector<std::uint8_t> a = {'G', 'I', 'F', '8', '7', 'a'}, b = {'G', 'I', 'F', '8', '9', 'a'},
                                  c = {'G', 'I', 'F', '8', '9'}, d = {'G', 'I', 'F', '8', '8', 'a'};
  EXPECT_TRUE(SniffGif(a));
  EXPECT_TRUE(SniffGif(b));
  EXPECT_FALSE(SniffGif(c));
  EXPECT_FALSE(SniffGif(d));
}

}  // namespace
}  // namespace nv::test
