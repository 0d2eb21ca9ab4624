// Large uncompressed 24-bit bitmaps are read straight into the canvas in
// bands, on several threads: the picture must be exactly the one the BMP
// decoder makes from the file's bytes, whatever the row order, the rows'
// padding, the file's end and the bands' order; every other bitmap takes the
// decoder's own path.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Library.h"
#include "MemoryCanvas.h"
#include "PlainBitmapLoad.h"
#include "codecs/Decoder.h"
#include "nviewlib_test_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void Put(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A "BM" file of random 24-bit pixels; its padding bytes are not zero, so a
// load that took them for pixels would show it.
Bytes Bitmap24(int width, int height, bool topDown, unsigned seed, int bitCount = 24) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bitCount / 8 + 3) & ~std::size_t{3};
  Bytes out;
  out.push_back('B');
  out.push_back('M');
  Put(out, static_cast<std::uint32_t>(54 + stride * static_cast<std::size_t>(height)), 4);
  Put(out, 0, 4);
  Put(out, 54, 4);
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(topDown ? -height : height), 4);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(bitCount), 2);
  for (int i = 0; i < 6; ++i) Put(out, 0, 4);
  std::mt19937 random(seed);
  for (std::size_t i = 0; i < stride * static_cast<std::size_t>(height); ++i)
    out.push_back(static_cast<std::uint8_t>(random()));
  return out;
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The picture's pixels, row by row, without the rows' padding.
Bytes Pixels(nv::Canvas& canvas) {
  Bytes out;
  for (int y = 0; y < canvas.Height(); ++y) {
    const std::uint8_t* row = canvas.Row(y);
    out.insert(out.end(), row, row + static_cast<std::size_t>(canvas.Width()) * 3);
  }
  return out;
}

// Bands taken one after another, the last first: no band may rely on
// another having been read.
class BandsInReverse final : public nv::TaskRunner {
 public:
  int Parallelism() const override { return 5; }
  void Run(int count, Task task, void* context) override {
    for (int i = count - 1; i >= 0; --i) task(context, i);
  }
};

TEST(PlainBitmapLoad, GivesThePictureTheDecoderMakes) {
  const struct {
    const char* name;
    int width, height;
    bool topDown;
    std::size_t cut;   // bytes taken off the end: the last row's padding
    std::size_t tail;  // bytes after the pixels
  } cases[] = {
      {"bottom-up, rows padded by 1", 701, 333, false, 0, 0},
      {"bottom-up, rows unpadded", 1000, 200, false, 0, 0},
      {"top-down, rows padded by 3", 603, 401, true, 0, 0},
      {"bottom-up, last row without its padding", 1001, 250, false, 1, 0},
      {"bottom-up, bytes after the pixels", 999, 300, false, 0, 777},
      {"wide rows, few of them", 30000, 9, false, 0, 0},
  };
  nvtest::ScratchFolder folder;
  unsigned seed = 1;
  for (const auto& c : cases) {
    Bytes file = Bitmap24(c.width, c.height, c.topDown, seed++);
    file.resize(file.size() - c.cut);
    file.insert(file.end(), c.tail, 0x5A);
    ASSERT_GE(file.size(), nv::kMinPlainBitmapBytes) << c.name;
    const fs::path path = folder / "picture.bmp";
    Write(path, file);

    nv::MemoryCanvas decoded;
    ASSERT_EQ(nv::DecodeBmp(file, decoded), nv::Status::Ok) << c.name;
    BandsInReverse reverse;
    for (nv::TaskRunner* runner : {static_cast<nv::TaskRunner*>(&reverse), &nv::PlatformTaskRunner()}) {
      std::unique_ptr<nv::Canvas> canvas;
      const std::optional<nv::Status> loaded = nv::LoadPlainBitmap(path, nv::MakeMemoryCanvas, canvas, *runner);
      ASSERT_TRUE(loaded.has_value()) << c.name << ": not read straight into the canvas";
      ASSERT_EQ(*loaded, nv::Status::Ok) << c.name;
      ASSERT_EQ(canvas->Width(), c.width);
      ASSERT_EQ(canvas->Height(), c.height);
      EXPECT_TRUE(Pixels(*canvas) == Pixels(decoded)) << c.name;
    }
    nv::Library library(nv::MakeMemoryCanvas);
    ASSERT_EQ(library.Load(path), nv::Status::Ok) << c.name;
    EXPECT_TRUE(Pixels(*library.Picture()) == Pixels(decoded)) << c.name << ", through the library";
  }
}

TEST(PlainBitmapLoad, OtherBitmapsAreLeftToTheDecoder) {
  nvtest::ScratchFolder folder;
  const fs::path path = folder / "picture.bmp";
  const auto leftAlone = [&](const Bytes& file) {
    Write(path, file);
    std::unique_ptr<nv::Canvas> canvas;
    return !nv::LoadPlainBitmap(path, nv::MakeMemoryCanvas, canvas, nv::PlatformTaskRunner()).has_value();
  };
  EXPECT_TRUE(leftAlone(Bitmap24(300, 300, false, 1, 32))) << "32-bit";
  EXPECT_TRUE(leftAlone(Bitmap24(400, 400, false, 2, 8))) << "8-bit with its palette missing";
  EXPECT_TRUE(leftAlone(Bitmap24(100, 100, false, 3))) << "below the size worth the bands";
  Bytes cut = Bitmap24(800, 400, false, 4);
  cut.resize(cut.size() - std::size_t{2400} * 10);  // ten rows short
  EXPECT_TRUE(leftAlone(cut)) << "cut short";
  std::unique_ptr<nv::Canvas> canvas;
  EXPECT_FALSE(
      nv::LoadPlainBitmap(folder / "missing.bmp", nv::MakeMemoryCanvas, canvas, nv::PlatformTaskRunner()).has_value());

  // The cut one loads as the decoder has it: its rows present, the rest white.
  Write(path, cut);
  nv::Library library(nv::MakeMemoryCanvas);
  EXPECT_EQ(library.Load(path), nv::Status::Incomplete);
}

}  // namespace
