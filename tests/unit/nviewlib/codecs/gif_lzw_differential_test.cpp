// DecodeGif against the decoder it replaced, which had giflib's DGifGetLine
// decode the pixels: for every GIF of the suites, cuts and corruptions of
// them, and generated files (odd code sizes, clear codes anywhere, a full
// table kept, early and missing end codes, codes past the table, interlaced,
// clipped and tiny frames), both must give the same status and the same
// canvas, pixel for pixel.
//
// DODO_GIF_DIFF_ROUNDS=N multiplies the generated files by N, and
// DODO_GIF_DIFF_DIR=folder adds that folder's files (a fuzz corpus), for
// longer runs by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "codecs/GifLzw.h"
#include "gif_blocks.h"
#include "gif_giflib_reference.h"
#include "kit/codec_test_kit.h"

namespace nv::test {
namespace {

struct Outcome {
  Status status = Status::Ok;
  bool allocated = false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Outcome Run(Status (*decode)(std::span<const std::uint8_t>, Canvas&), const Bytes& bytes) {
  ExactRowCanvas canvas({.maxPixels = 4'000'000});
  Outcome o;
  o.status = decode(bytes, canvas);
  o.allocated = canvas.Allocated();
  if (o.allocated) {
    o.width = canvas.Width();
    o.height = canvas.Height();
    o.pixels = canvas.Pixels();
  }
  EXPECT_TRUE(canvas.PaddingIntact());
  return o;
}

// Counts the files compared, and how their decodes ended, for the log.
struct Tally {
  int files = 0;
  std::map<std::string, int> byStatus;
};

// True if both decoders agree on `bytes`; reports the first difference.
bool Agree(const Bytes& bytes, const std::string& what, Tally& tally) {
  const Outcome ours = Run(DecodeGif, bytes);
  const Outcome theirs = Run(DecodeGifThroughGiflibLines, bytes);
  ++tally.files;
  ++tally.byStatus[StatusName(theirs.status)];
  if (ours.status != theirs.status) {
    ADD_FAILURE() << what << ": status " << StatusName(ours.status) << ", giflib's lines " << StatusName(theirs.status);
    return false;
  }
  if (ours.allocated != theirs.allocated || ours.width != theirs.width || ours.height != theirs.height) {
    ADD_FAILURE() << what << ": canvas " << ours.width << "x" << ours.height << ", giflib's lines " << theirs.width
                  << "x" << theirs.height;
    return false;
  }
  for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
    if (ours.pixels[i] != theirs.pixels[i]) {
      ADD_FAILURE() << what << " (" << StatusName(ours.status) << "): pixel "
                    << i % static_cast<std::size_t>(ours.width) << "," << i / static_cast<std::size_t>(ours.width)
                    << " is " << std::hex << ours.pixels[i] << ", giflib's lines " << theirs.pixels[i];
      return false;
    }
  }
  return true;
}

// Offset of the first frame's LZW code size byte, found by walking the blocks.
std::optional<std::size_t> FrameDataOffset(const Bytes& d) {
  const std::optional<std::size_t> p = FirstImageDescriptor(d);
  if (!p || *p + 10 > d.size()) return std::nullopt;
  std::size_t q = *p + 10;
  if ((d[*p + 9] & 0x80) != 0) q += std::size_t{3} << ((d[*p + 9] & 7) + 1);
  return q < d.size() ? std::optional<std::size_t>(q) : std::nullopt;
}

// Codes packed least significant bit first, each as wide as a decoder
// expects it: the width grows when the next entry would not fit, up to 12
// bits, and a clear code starts over.
class CodeWriter {
 public:
  explicit CodeWriter(int minCodeSize) : min_(minCodeSize) { Restart(); }

  int Clear() const { return 1 << min_; }
  int End() const { return Clear() + 1; }
  int Width() const { return bits_; }
  int Running() const { return running_; }  // one past the next entry the decoder will define

  void Put(int code) {
    acc_ |= static_cast<std::uint64_t>(code & ((1 << bits_) - 1)) << count_;
    count_ += bits_;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      count_ -= 8;
    }
    if (running_ < 4097 && ++running_ > limit_ && bits_ < 12) {
      limit_ <<= 1;
      ++bits_;
    }
    if (code == Clear()) Restart();
  }

  Bytes Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<std::uint8_t>(acc_));
    count_ = 0;
    return bytes_;
  }

 private:
  void Restart() {
    bits_ = std::min(min_ + 1, 12);
    limit_ = 1 << bits_;
    running_ = End() + 1;
  }

  int min_;
  int bits_ = 0, limit_ = 0, running_ = 0;
  std::uint64_t acc_ = 0;
  int count_ = 0;
  Bytes bytes_;
};

struct LzwOptions {
  int clearEvery = 0;         // a clear code after this many codes (0: never by count)
  bool clearWhenFull = true;  // else the full table is kept
  bool clearFirst = true;
  bool endCode = true;
};

// LZW-encodes `indices` (each below 1 << minCodeSize).
Bytes EncodeLzw(const std::vector<int>& indices, int minCodeSize, const LzwOptions& options) {
  CodeWriter w(minCodeSize);
  std::map<std::pair<int, int>, int> dict;
  int next = w.End() + 1;
  int emitted = 0;
  auto restart = [&] {
    w.Put(w.Clear());
    dict.clear();
    next = w.End() + 1;
    emitted = 0;
  };
  if (options.clearFirst) w.Put(w.Clear());
  if (indices.empty()) return w.Finish();
  int cur = indices[0];
  for (std::size_t i = 1; i < indices.size(); ++i) {
    const int c = indices[i];
    if (auto it = dict.find({cur, c}); it != dict.end()) {
      cur = it->second;
      continue;
    }
    w.Put(cur);
    ++emitted;
    if (next < 4096) {
      dict[{cur, c}] = next++;
    } else if (options.clearWhenFull) {
      restart();
    }
    if (options.clearEvery > 0 && emitted >= options.clearEvery) restart();
    cur = c;
  }
  w.Put(cur);
  if (options.endCode) w.Put(w.End());
  return w.Finish();
}

// Codes at random, most near the table's edge: single indices, known
// entries, the entry being defined, codes past it, clear and end codes.
Bytes RandomCodes(std::mt19937& rng, int minCodeSize, int count) {
  CodeWriter w(minCodeSize);
  std::uniform_int_distribution<int> pick(0, 99);
  for (int i = 0; i < count; ++i) {
    const int p = pick(rng);
    const int slot = w.Running() - 1;  // the entry the next code completes
    int code = 0;
    if (p < 30) {
      code = static_cast<int>(rng() % static_cast<unsigned>(w.Clear()));
    } else if (p < 70) {
      code = std::min(slot, w.End() + 1 + static_cast<int>(rng() % static_cast<unsigned>(std::max(1, slot - w.End()))));
    } else if (p < 85) {
      code = slot;
    } else if (p < 93) {
      code = static_cast<int>(rng() % (1u << w.Width()));
    } else if (p < 97) {
      code = w.Clear();
    } else {
      code = w.End();
    }
    w.Put(code);
  }
  return w.Finish();
}

struct GifShape {
  int screenW = 0, screenH = 0;
  int left = 0, top = 0, w = 1, h = 1;
  bool interlaced = false;
  int globalColours = 256;  // 0: no global table
  int localColours = 0;     // 0: none
  int transparent = -1;
  int codeSizeByte = 8;
  int blockSize = 255;  // data sub-block length; 0: random lengths
  bool terminator = true;
  bool trailer = true;
};

void PutTable(Bytes& out, int colours, std::mt19937& rng) {
  for (int i = 0; i < colours * 3; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
}

int TableBits(int colours) {
  int bits = 0;
  while ((2 << bits) < colours) ++bits;
  return bits;
}

Bytes MakeGif(const GifShape& s, const Bytes& codes, std::mt19937& rng) {
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&](int v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(s.screenW);
  put16(s.screenH);
  out.push_back(static_cast<std::uint8_t>(s.globalColours > 0 ? 0x80 | TableBits(s.globalColours) : 0));
  out.push_back(0);
  out.push_back(0);
  if (s.globalColours > 0) PutTable(out, 2 << TableBits(s.globalColours), rng);
  if (s.transparent >= 0) {
    out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(s.transparent), 0});
  }
  out.push_back(0x2C);
  put16(s.left);
  put16(s.top);
  put16(s.w);
  put16(s.h);
  out.push_back(static_cast<std::uint8_t>((s.interlaced ? 0x40 : 0) |
                                          (s.localColours > 0 ? 0x80 | TableBits(s.localColours) : 0)));
  if (s.localColours > 0) PutTable(out, 2 << TableBits(s.localColours), rng);
  out.push_back(static_cast<std::uint8_t>(s.codeSizeByte));
  for (std::size_t p = 0; p < codes.size();) {
    const std::size_t n =
        std::min(codes.size() - p, static_cast<std::size_t>(s.blockSize > 0 ? s.blockSize : 1 + rng() % 255));
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(p),
               codes.begin() + static_cast<std::ptrdiff_t>(p + n));
    p += n;
  }
  if (s.terminator) out.push_back(0);
  if (s.trailer) out.push_back(0x3B);
  return out;
}

// Indices of a frame: runs and gradients, as in pictures, below `colours`.
std::vector<int> FrameIndices(std::mt19937& rng, int count, int colours) {
  std::vector<int> v;
  v.reserve(static_cast<std::size_t>(count));
  int value = static_cast<int>(rng() % static_cast<unsigned>(colours));
  while (static_cast<int>(v.size()) < count) {
    const int run = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < run && static_cast<int>(v.size()) < count; ++i) v.push_back(value);
    const int step = static_cast<int>(rng() % 5) - 2;
    value = rng() % 8 == 0 ? static_cast<int>(rng() % static_cast<unsigned>(colours))
                           : ((value + step) % colours + colours) % colours;
  }
  return v;
}

// A random shape: tiny, odd and clipped frames, every code size.
GifShape RandomShape(std::mt19937& rng) {
  GifShape s;
  const int sizes[] = {1, 2, 3, 5, 7, 8, 9, 13, 31, 64, 97, 160};
  s.w = sizes[rng() % std::size(sizes)];
  s.h = sizes[rng() % std::size(sizes)];
  s.screenW = rng() % 6 == 0 ? 0 : std::max(1, s.w + static_cast<int>(rng() % 9) - 4);
  s.screenH = rng() % 6 == 0 ? 0 : std::max(1, s.h + static_cast<int>(rng() % 9) - 4);
  s.left = rng() % 3 == 0 ? static_cast<int>(rng() % 5) : 0;
  s.top = rng() % 3 == 0 ? static_cast<int>(rng() % 5) : 0;
  s.interlaced = rng() % 3 == 0;
  s.globalColours = rng() % 5 == 0 ? 0 : 2 << (rng() % 8);
  s.localColours = rng() % 4 == 0 ? 2 << (rng() % 8) : 0;
  s.transparent = rng() % 3 == 0 ? static_cast<int>(rng() % 256) : -1;
  s.codeSizeByte = rng() % 10 == 0 ? static_cast<int>(rng() % 14) : 1 + static_cast<int>(rng() % 8);
  s.blockSize = rng() % 3 == 0 ? 0 : (rng() % 2 == 0 ? 255 : 1 + static_cast<int>(rng() % 254));
  s.terminator = rng() % 8 != 0;
  s.trailer = rng() % 4 != 0;
  return s;
}

// The codes of a frame of shape `s`, made one of several ways.
Bytes RandomFrameCodes(std::mt19937& rng, const GifShape& s) {
  const int minCodeSize = std::clamp(s.codeSizeByte, 0, 11);
  const int colours = std::min(256, 1 << std::max(minCodeSize, 1));
  const int pixels = s.w * s.h;
  switch (rng() % 6) {
    case 0:
      return RandomCodes(rng, minCodeSize, 1 + static_cast<int>(rng() % static_cast<unsigned>(pixels + 40)));
    case 1: {  // more pixels than the frame needs, and no end code
      LzwOptions o;
      o.endCode = false;
      return EncodeLzw(FrameIndices(rng, pixels + 1 + static_cast<int>(rng() % 300), colours), minCodeSize, o);
    }
    case 2: {  // a full table kept to the end
      LzwOptions o;
      o.clearWhenFull = false;
      o.clearFirst = rng() % 2 == 0;
      return EncodeLzw(FrameIndices(rng, pixels, colours), minCodeSize, o);
    }
    case 3: {  // clear codes at random distances
      LzwOptions o;
      o.clearEvery = 1 + static_cast<int>(rng() % 200);
      return EncodeLzw(FrameIndices(rng, pixels, colours), minCodeSize, o);
    }
    case 4: {  // fewer pixels than the frame needs, with an end code
      return EncodeLzw(FrameIndices(rng, static_cast<int>(rng() % static_cast<unsigned>(pixels + 1)), colours),
                       minCodeSize, {});
    }
    default:
      return EncodeLzw(FrameIndices(rng, pixels, colours), minCodeSize, {});
  }
}

// Variants of a file: cuts throughout its frame data and bytes there changed.
void CompareVariants(const Bytes& file, const std::string& name, std::mt19937& rng, int cuts, int corruptions,
                     Tally& tally) {
  const std::optional<std::size_t> data = FrameDataOffset(file);
  const std::size_t from = data ? *data : 0;
  if (file.size() <= from) return;
  const std::size_t span = file.size() - from;
  for (int i = 0; i < cuts; ++i) {
    const std::size_t cut = from + span * static_cast<std::size_t>(i) / static_cast<std::size_t>(cuts) + rng() % 3;
    if (cut >= file.size()) continue;
    if (!Agree(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)),
               name + " cut at " + std::to_string(cut), tally)) {
      return;
    }
  }
  for (int i = 0; i < corruptions; ++i) {
    Bytes bad = file;
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < changes; ++c) {
      const std::size_t at = from + rng() % span;
      bad[at] =
          rng() % 2 == 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(bad[at] ^ (1u << (rng() % 8)));
    }
    if (!Agree(bad, name + " corrupted #" + std::to_string(i), tally)) return;
  }
}

int RoundsFromEnvironment() {
  const char* rounds = std::getenv("DODO_GIF_DIFF_ROUNDS");  // NOLINT(concurrency-mt-unsafe): no threads here
  return rounds != nullptr ? std::max(1, static_cast<int>(std::strtol(rounds, nullptr, 10))) : 1;
}

void Log(const char* what, const Tally& tally) {
  std::string line;
  for (const auto& [status, count] : tally.byStatus) line += " " + status + " " + std::to_string(count);
  std::printf("%s: %d files compared;%s\n", what, tally.files, line.c_str());
}

TEST(GifLzwDifferential, EverySuiteFileItsCutsAndCorruptionsDecodeAsWithGiflib) {
  std::vector<fs::path> files = FilesUnder(TestData(""), ".gif");
  ASSERT_GT(files.size(), 400u);
  for (const fs::path& f : FilesUnder(RegressionDir(), ".gif")) files.push_back(f);
  if (const char* extra = std::getenv("DODO_GIF_DIFF_DIR")) {  // NOLINT(concurrency-mt-unsafe): no threads here
    for (const fs::path& f : FilesUnder(extra)) files.push_back(f);
  }
  std::mt19937 rng(20261222);
  Tally tally;
  for (const fs::path& f : files) {
    const Bytes bytes = ReadBytes(f);
    if (!Agree(bytes, f.string(), tally)) continue;
    CompareVariants(bytes, f.string(), rng, 6, 4, tally);
  }
  Log("suite files", tally);
}

TEST(GifLzwDifferential, GeneratedFilesDecodeAsWithGiflib) {
  std::mt19937 rng(4096);
  Tally tally;
  const int count = 600 * RoundsFromEnvironment();
  for (int i = 0; i < count; ++i) {
    const GifShape shape = RandomShape(rng);
    const Bytes file = MakeGif(shape, RandomFrameCodes(rng, shape), rng);
    const std::string name = "generated #" + std::to_string(i);
    if (!Agree(file, name, tally)) continue;
    if (i % 4 == 0) CompareVariants(file, name, rng, 3, 3, tally);
  }
  Log("generated files", tally);
}

// Each way an LZW stream can go wrong or be odd, once, on a frame wide
// enough to show which lines were drawn.
TEST(GifLzwDifferential, OddStreamsDecodeAsWithGiflib) {
  std::mt19937 rng(7);
  Tally tally;
  GifShape s;
  s.screenW = s.w = 37;
  s.screenH = s.h = 23;
  for (int codeSize = 0; codeSize <= 13; ++codeSize) {
    for (int way = 0; way < 10; ++way) {
      GifShape t = s;
      t.codeSizeByte = codeSize;
      const int minCodeSize = std::min(codeSize, 11);
      const int colours = std::min(256, 1 << std::max(minCodeSize, 1));
      std::vector<int> indices = FrameIndices(rng, s.w * s.h, colours);
      Bytes codes;
      if (way == 0) {
        codes = EncodeLzw(indices, minCodeSize, {});
      } else if (way == 1) {  // the first code past the table
        CodeWriter w(minCodeSize);
        w.Put(w.End() + 5);
        codes = w.Finish();
      } else if (way == 2) {  // a code past the table after good ones
        CodeWriter w(minCodeSize);
        for (int i = 0; i < 40; ++i) w.Put(indices[static_cast<std::size_t>(i)]);
        w.Put(w.Running() + 3);
        for (int i = 0; i < 900; ++i) w.Put(indices[static_cast<std::size_t>(i) % indices.size()]);
        codes = w.Finish();
      } else if (way == 3) {  // the end code at once
        CodeWriter w(minCodeSize);
        w.Put(w.End());
        codes = w.Finish();
      } else if (way == 4) {  // only clear codes
        CodeWriter w(minCodeSize);
        for (int i = 0; i < 300; ++i) w.Put(w.Clear());
        codes = w.Finish();
      } else if (way == 5) {  // a full table kept, single indices only
        CodeWriter w(minCodeSize);
        for (int i = 0; i < 5000; ++i) w.Put(indices[static_cast<std::size_t>(i) % indices.size()]);
        codes = w.Finish();
      } else {  // an entry made its own prefix: a code past the table, then one more code
        CodeWriter w(minCodeSize);
        for (int i = 0; i < way - 4; ++i) w.Put(i % colours);
        const int pastTable = w.Running();  // one past the entry the next code defines
        w.Put(pastTable);
        w.Put(0);  // defines entry pastTable, after the code pastTable
        for (int i = 0; i < 3; ++i) w.Put(pastTable);
        for (int i = 0; i < 100; ++i) w.Put(i % colours);
        codes = w.Finish();
      }
      Agree(MakeGif(t, codes, rng), "code size " + std::to_string(codeSize) + ", way " + std::to_string(way), tally);
    }
  }
  Log("odd streams", tally);
}

// `codes` in data sub-blocks of 255 bytes, and the block terminator.
Bytes SubBlocks(const Bytes& codes) {
  Bytes out;
  for (std::size_t p = 0; p < codes.size(); p += 255) {
    const std::size_t n = std::min<std::size_t>(255, codes.size() - p);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), codes.begin() + static_cast<std::ptrdiff_t>(p),
               codes.begin() + static_cast<std::ptrdiff_t>(p + n));
  }
  out.push_back(0);
  return out;
}

// Keeps every line it is handed.
struct LineCollector final : GifLineSink {
  void Line(std::size_t n, const std::uint8_t* pixels) override {
    EXPECT_EQ(n, lines.size());
    lines.emplace_back(pixels, pixels + width);
  }
  std::size_t width = 0;
  std::vector<Bytes> lines;
};

// A frame larger than twice the window keeps only the latest output to copy
// from and rebuilds older strings from the table: the lines must come out
// the same as from a decode that holds the whole frame.
TEST(GifLzwWindow, AnyWindowGivesTheSameLines) {
  std::mt19937 rng(99);
  int compared = 0;
  for (int i = 0; i < 300; ++i) {
    const GifShape shape = RandomShape(rng);
    const Bytes codes = SubBlocks(RandomFrameCodes(rng, shape));
    const int minCodeSize = std::clamp(shape.codeSizeByte, 0, 11);
    const auto width = static_cast<std::size_t>(shape.w), lines = static_cast<std::size_t>(shape.h);
    LineCollector whole;
    whole.width = width;
    const std::size_t wholeLines = DecodeGifLzw(minCodeSize, codes, width, lines, whole);
    ASSERT_EQ(wholeLines, whole.lines.size());
    for (const std::size_t window : {std::size_t{1}, std::size_t{17}, std::size_t{600}, width * 3}) {
      LineCollector windowed;
      windowed.width = width;
      ASSERT_EQ(DecodeGifLzw(minCodeSize, codes, width, lines, windowed, window), wholeLines)
          << "stream " << i << ", window " << window;
      ASSERT_EQ(windowed.lines, whole.lines) << "stream " << i << ", window " << window;
      ++compared;
    }
  }
  std::printf("%d windowed decodes compared\n", compared);
}

}  // namespace
}  // namespace nv::test
