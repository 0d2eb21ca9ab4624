// The picture limits, the native canvas and the status texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MemoryCanvas.h"
#include "codecs/Canvas.h"
#include "codecs/Status.h"
#include "kit/exact_row_canvas.h"

namespace {

// Sides are checked before the area. The last case would multiply to 2 to the power of 80, which
// does not fit in 64 bits, so TooWide has to be decided before any product is formed.
TEST(CheckDimensions, RefusesWhatTheSizeQueriesCannotReportOrMemoryShouldNotHold) {
  const struct {
    std::int64_t width, height;
    nv::Status status;
  } cases[] = {
      {1, 1, nv::Status::Ok},
      {0, 1, nv::Status::BadHeader},
      {1, 0, nv::Status::BadHeader},
      {-1, 5, nv::Status::BadHeader},
      {5, -1, nv::Status::BadHeader},
      {32767, 1, nv::Status::Ok},
      {1, 32767, nv::Status::Ok},
      {32768, 1, nv::Status::TooWide},
      {1, 32768, nv::Status::TooWide},
      {10954, 10954, nv::Status::Ok},        // 119,990,116 pixels
      {10955, 10955, nv::Status::TooLarge},  // 120,012,025 pixels
      {32767, 3662, nv::Status::Ok},
      {32767, 3663, nv::Status::TooLarge},
      {12000, 10000, nv::Status::Ok},  // exactly 120 megapixels
      {12001, 10000, nv::Status::TooLarge},
      {std::int64_t{1} << 40, std::int64_t{1} << 40, nv::Status::TooWide},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nv::CheckDimensions(c.width, c.height), c.status) << c.width << " x " << c.height;
}

// A row is three bytes per pixel rounded up to a multiple of four: width 5 gives 15, then 16, and
// three rows make 48.
TEST(MeasureCanvas, GivesRowsPaddedToFourBytesAndTheirTotal) {
  const struct {
    std::int64_t width, height;
    std::size_t stride, bytes;
  } cases[] = {
      {1, 1, 4, 4},
      {5, 3, 16, 48},
      {4, 2, 12, 24},
      {32767, 3662, 98304, std::size_t{98304} * 3662},
      {12000, 10000, 36000, 360'000'000},
  };
  for (const auto& c : cases) {
    nv::CanvasLayout layout;
    ASSERT_EQ(nv::MeasureCanvas(c.width, c.height, layout), nv::Status::Ok) << c.width << " x " << c.height;
    EXPECT_EQ(layout.width, c.width);
    EXPECT_EQ(layout.height, c.height);
    EXPECT_EQ(layout.stride, c.stride) << c.width << " x " << c.height;
    EXPECT_EQ(layout.bytes, c.bytes) << c.width << " x " << c.height;
  }
  // A refused size must leave the caller's layout as it was, so its byte count is still the
  // initial 0.
  nv::CanvasLayout untouched;
  EXPECT_EQ(nv::MeasureCanvas(12001, 10000, untouched), nv::Status::TooLarge);
  EXPECT_EQ(untouched.bytes, 0u);
}

// The limits belong to Allocate itself: a canvas is never asked for rows
// past them, however little it checks.
TEST(CanvasAllocate, AnyCanvasIsAskedOnlyForSizesWithinTheLimits) {
  const struct {
    int width, height;
    nv::Status status;
  } refused[] = {{0, 5, nv::Status::BadHeader}, {32768, 1, nv::Status::TooWide}, {20000, 20000, nv::Status::TooLarge}};
  for (const auto& c : refused) {
    nv::test::ExactRowCanvas canvas;
    EXPECT_EQ(canvas.Allocate(c.width, c.height), c.status);
    // Both ways of allocating have to apply the limits. The counter stays at 0 after the pair, so
    // neither call reached the canvas's own allocation.
    EXPECT_EQ(canvas.AllocateUnfilled(c.width, c.height), c.status);
    EXPECT_EQ(canvas.allocations, 0) << c.width << " x " << c.height;
  }
  nv::test::ExactRowCanvas canvas;
  EXPECT_EQ(canvas.Allocate(10954, 10954), nv::Status::Ok);
  // The counter does rise for an accepted size, which gives the zeros above their meaning.
  EXPECT_EQ(canvas.allocations, 1);
}

TEST(MemoryCanvas, AllocatesWhitePaddedRows) {
  nv::MemoryCanvas canvas;
  ASSERT_EQ(canvas.Allocate(5, 3), nv::Status::Ok);
  EXPECT_EQ(canvas.Width(), 5);
  EXPECT_EQ(canvas.Height(), 3);
  EXPECT_EQ(canvas.Stride(), 16u) << "15 bytes of pixels padded to 4";
  // Rows lie one after another in memory with the top row first, one stride apart. The loop below
  // runs over the whole stride, so the padding byte must be 0xFF as well.
  EXPECT_EQ(canvas.Row(1), canvas.Row(0) + 16);
  for (int y = 0; y < 3; ++y)
    for (std::size_t i = 0; i < canvas.Stride(); ++i) EXPECT_EQ(canvas.Row(y)[i], 0xFF);
}

TEST(MemoryCanvas, RefusesPastTheLimitsWithoutAllocating) {
  nv::MemoryCanvas canvas;
  EXPECT_EQ(canvas.Allocate(32768, 1), nv::Status::TooWide);
  EXPECT_EQ(canvas.Allocate(20000, 20000), nv::Status::TooLarge);
  EXPECT_EQ(canvas.Allocate(0, 10), nv::Status::BadHeader);
  // After three refusals the canvas still reports no picture, so a caller cannot mistake a refused
  // size for an allocated one.
  EXPECT_EQ(canvas.Width(), 0);
  EXPECT_EQ(canvas.Height(), 0);
}

TEST(StatusText, EveryStatusHasItsOwnText) {
  std::set<std::string> texts;
  for (int s = static_cast<int>(nv::Status::Ok); s <= static_cast<int>(nv::Status::NoPicture); ++s) {
    const std::string text = nv::StatusText(static_cast<nv::Status>(s));
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "unknown status") << "status " << s;
    texts.insert(text);
  }
  // The set drops duplicates, so two statuses sharing a text make it too small. The count relies
  // on Ok being 0, the values having no gaps and NoPicture being the last; a status added after it
  // would escape both this loop and the one for names.
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(nv::Status::NoPicture) + 1);
}

TEST(StatusText, EveryStatusHasItsOwnNameFromTheSameList) {
  std::set<std::string> names;
  for (int s = static_cast<int>(nv::Status::Ok); s <= static_cast<int>(nv::Status::NoPicture); ++s) {
    names.insert(nv::StatusName(static_cast<nv::Status>(s)));
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(nv::Status::NoPicture) + 1);
  // A question mark is the answer for values outside the list, as 99 shows below. Finding it here
  // would mean that a real status has no name.
  EXPECT_EQ(names.count("?"), 0u);
  EXPECT_STREQ(nv::StatusName(nv::Status::Truncated), "Truncated");
  EXPECT_STREQ(nv::StatusName(nv::Status::NoPicture), "NoPicture");
  EXPECT_STREQ(nv::StatusName(static_cast<nv::Status>(99)), "?");
}

}  // namespace
