// The JPEG writer's files are, byte for byte, what libjpeg's own two-pass
// optimize_coding encoder writes for the same pixels with the writer's
// documented settings, whatever is changed about how the writer drives
// libjpeg (its buffers, its memory, its rows). Checked against libjpeg itself
// over sizes that put MCU boundaries everywhere they can fall, at qualities
// on both sides of the sampling switch, with the picture's blocks made in one
// strip and in several.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "MemoryCanvas.h"
#include "codecs/JpegWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Photo-like content: smooth gradients, hard edges and noise, so that every
// kind of symbol occurs and the optimal tables are far from the standard ones.
nv::MemoryCanvas Photo(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  nv::MemoryCanvas canvas;
  EXPECT_EQ(canvas.Allocate(width, height), nv::Status::Ok);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = canvas.Row(y);
    for (int x = 0; x < width; ++x) {
      const int edge = ((x / 37 + y / 23) & 1) * 90;
      const int base[3] = {x * 255 / (width + 1), y * 255 / (height + 1), edge + (x * y) % 64};
      for (int c = 0; c < 3; ++c)
        row[x * 3 + c] = static_cast<std::uint8_t>(std::clamp(base[c] + noise(random), 0, 255));
    }
  }
  return canvas;
}

// As many strips as the runner says it has threads (and the picture has
// the rows for), made one after another: every strip boundary a picture can
// have, in a set order. Many strips put their boundaries at every bit of a
// byte and next to the coded data's 0xFF bytes.
class StripsInTurn final : public nv::TaskRunner {
 public:
  explicit StripsInTurn(int threads) : threads_(threads) {}
  int Parallelism() const override { return threads_; }
  void Run(int count, Task task, void* context) override {
    for (int i = count - 1; i >= 0; --i) task(context, i);  // last first: no strip relies on another
  }

 private:
  int threads_;
};

Bytes OursWith(nv::Canvas& canvas, int quality, nv::TaskRunner* runner) {
  Bytes out;
  EXPECT_EQ(nv::EncodeJpeg(
                canvas, quality, nullptr,
                [&out](const std::uint8_t* data, std::size_t n) {
                  out.insert(out.end(), data, data + n);
                  return true;
                },
                runner),
            nv::Status::Ok);
  return out;
}

// The writer's bytes made in one strip, in several, in as many as the
// picture has rows for, and on the platform's threads; all must agree before
// one of them is compared with libjpeg.
Bytes Ours(nv::Canvas& canvas, int quality) {
  StripsInTurn seven(7);
  StripsInTurn many(64);
  const Bytes one = OursWith(canvas, quality, nullptr);
  EXPECT_TRUE(OursWith(canvas, quality, &seven) == one) << "seven strips differ from one";
  EXPECT_TRUE(OursWith(canvas, quality, &many) == one) << "many strips differ from one";
  EXPECT_TRUE(OursWith(canvas, quality, &nv::PlatformTaskRunner()) == one) << "threads differ from one strip";
  return one;
}

struct Errors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg's own encoder with the writer's documented settings: BGR rows,
// libjpeg's defaults, baseline tables at the quality, optimised Huffman
// tables, colour at full resolution from quality 90 and halved below.
Bytes Libjpeg(nv::Canvas& canvas, int quality) {
  jpeg_compress_struct cinfo{};
  Errors errors{};
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<Errors*>(c->err)->jump, 1); };
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    ADD_FAILURE() << "libjpeg failed";
    return {};
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(canvas.Width());
  cinfo.image_height = static_cast<JDIMENSION>(canvas.Height());
  cinfo.in_color_space = JCS_EXT_BGR;
  cinfo.input_components = 3;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;
  const int luma = quality >= nv::kFullChromaQuality ? 1 : 2;
  cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = luma;
  for (int c = 1; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = canvas.Row(static_cast<int>(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

TEST(JpegWriterIdentity, SameBytesAsLibjpegsTwoPassEncoder) {
  const struct {
    int width, height, quality;
  } cases[] = {
      {1, 1, 85},       {7, 5, 85},      {16, 16, 85},     {17, 15, 85},     {333, 129, 85},
      {640, 480, 85},   {1001, 777, 85}, {1000, 2049, 85}, {3000, 2000, 85}, {257, 1500, 1},
      {1920, 1080, 50}, {1283, 901, 90}, {600, 4001, 100}, {2, 3000, 75},    {4097, 33, 95},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    nv::MemoryCanvas canvas = Photo(c.width, c.height, seed++);
    const Bytes ours = Ours(canvas, c.quality);
    const Bytes theirs = Libjpeg(canvas, c.quality);
    ASSERT_FALSE(theirs.empty());
    EXPECT_TRUE(ours == theirs) << c.width << "x" << c.height << " at quality " << c.quality << ": " << ours.size()
                                << " bytes against libjpeg's " << theirs.size();
  }
}

TEST(JpegWriterIdentity, FlatAndExtremePicturesToo) {
  // One colour (every AC coefficient zero: long end-of-block runs), and
  // alternating black and white pixels (the largest coefficients).
  for (const int quality : {1, 85, 100}) {
    nv::MemoryCanvas flat;
    ASSERT_EQ(flat.Allocate(777, 555), nv::Status::Ok);
    nv::MemoryCanvas checker;
    ASSERT_EQ(checker.Allocate(555, 777), nv::Status::Ok);
    for (int y = 0; y < 777; ++y) {
      for (int x = 0; x < 555; ++x) {
        const std::uint8_t v = ((x + y) & 1) != 0 ? 255 : 0;
        nv::PutPixel(checker.Row(y) + static_cast<std::ptrdiff_t>(x) * 3, v, v, v);
      }
    }
    for (int y = 0; y < 555; ++y)
      for (int x = 0; x < 777; ++x) nv::PutPixel(flat.Row(y) + static_cast<std::ptrdiff_t>(x) * 3, 10, 200, 90);
    EXPECT_TRUE(Ours(flat, quality) == Libjpeg(flat, quality)) << "flat, quality " << quality;
    EXPECT_TRUE(Ours(checker, quality) == Libjpeg(checker, quality)) << "checker, quality " << quality;
  }
}

}  // namespace
