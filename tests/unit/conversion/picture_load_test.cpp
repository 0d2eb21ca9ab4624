// Loading a picture through the library into the hidden picture box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/PictureLoad.h"
#include "fakes.h"

namespace {

using conversion::LoadOutcome;

// Exercises NViewLibShowPicutre, which has the library load a file, clears and resizes the picture
// box, and copies the bitmap into it through a memory DC. The fake GDI logs its calls and counts
// open DCs, so the tests can check both the drawing order and that no DC is left over. The outcome
// tells a missing library from a file it could not read.
const std::wstring kFile = L"C:\\p\\cat.gif";

// Notes the box's clear count whenever its size changes.
class SizeWatch : public rt::ControlView {
 public:
  explicit SizeWatch(const fakes::FakeSurface& surface) : surface_(surface) {}
  // Width and height reach the view as separate Geometry changes, so one load adds two entries.
  void Update(rt::Control&, rt::Property property) override {
    if (property == rt::Property::Geometry) clearsAtResize.push_back(surface_.clears);
  }
  std::vector<int> clearsAtResize;

 private:
  const fakes::FakeSurface& surface_;
};

class PictureLoad : public ::testing::Test {
 protected:
  PictureLoad() { Picture1.SetSurface(&surface); }
  LoadOutcome LoadFile(const std::wstring& file = kFile) {
    return conversion::NViewLibShowPicutre(Picture1, file, 0, {library, gdi, environment});
  }

  fakes::FakeLibrary library;
  fakes::FakeGdi gdi;
  fakes::FakeEnvironment environment;
  fakes::FakeSurface surface;
  rt::PictureBox Picture1{L"Picture1", nullptr, {900, 3960, 615, 855}, 2};
};

TEST_F(PictureLoad, DrawsThePictureOneToOne) {
  library.pictures[kFile] = {100, 50};
  EXPECT_EQ(LoadFile(), LoadOutcome::Loaded);
  EXPECT_EQ(library.loads, std::vector<std::wstring>{kFile});
  EXPECT_EQ(Picture1.Width(), 1560);  // (100 + 4) * 15
  EXPECT_EQ(Picture1.Height(), 810);  // (50 + 4) * 15
  EXPECT_EQ(Picture1.ScaleMode(), 3);
  EXPECT_TRUE(Picture1.AutoRedraw());

  // The handle 0x500 is selected for the copy, and 0x333, the object it displaced, is put back
  // before DeleteDC. The bitmap is then no longer held by the DC when that is destroyed.
  const std::string bitmap = "SelectObject " + std::to_string(0x500);
  const std::string displaced = "SelectObject " + std::to_string(0x333);
  EXPECT_EQ(gdi.calls, (std::vector<std::string>{"CreateCompatibleDC", bitmap, "StretchBlt", displaced, "DeleteDC"}));
  EXPECT_EQ(gdi.liveDcs, 0);
  EXPECT_EQ(gdi.lastBltDest, surface.Hdc());
  EXPECT_EQ(gdi.lastBltSource, 0x900u);  // the memory DC
  EXPECT_EQ(gdi.lastBltWidth, 100);
  EXPECT_EQ(gdi.lastBltHeight, 50);
  EXPECT_EQ(gdi.lastBltSourceWidth, 100);
  EXPECT_EQ(gdi.lastBltSourceHeight, 50);
  EXPECT_EQ(gdi.lastBltRop, 0x00CC0020u);
  EXPECT_EQ(surface.clears, 1);
}

struct SizeCase {
  std::int16_t width, height;
  double boxWidth, boxHeight;
};

// Four pixels are added to each side in 16 bits before the conversion to twips. 32763 + 4 = 32767
// still fits and gives 32767 * 15 = 491505; 32764 + 4 does not, and that side becomes 0. The sides
// are handled separately, so 32764 x 1 gives 0 x 75. The copy still uses the picture's full size.
TEST_F(PictureLoad, BoxSizeInTwipsWithSixteenBitOverflow) {
  const SizeCase cases[] = {
      {100, 50, 1560, 810}, {1, 1, 75, 75},    {32763, 1, 491505, 75},
      {32764, 1, 0, 75},    {1, 32764, 75, 0}, {32767, 32767, 0, 0},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    library.pictures[kFile] = {c.width, c.height};
    gdi.liveDcs = 0;
    EXPECT_EQ(LoadFile(), LoadOutcome::Loaded);  // returns normally
    EXPECT_EQ(Picture1.Width(), c.boxWidth);
    EXPECT_EQ(Picture1.Height(), c.boxHeight);
    EXPECT_EQ(gdi.lastBltWidth, c.width);
    EXPECT_EQ(gdi.lastBltHeight, c.height);
    EXPECT_EQ(gdi.liveDcs, 0);
  }
}

TEST_F(PictureLoad, WithoutTheLibraryTheBoxIsEmpty) {
  library.present = false;
  EXPECT_EQ(LoadFile(), LoadOutcome::LibraryMissing);
  // Zero, not the 60 twips that a 0 x 0 picture with its four extra pixels would give: (0 + 4) *
  // 15.
  EXPECT_EQ(Picture1.Width(), 0);
  EXPECT_EQ(Picture1.Height(), 0);
  EXPECT_EQ(gdi.lastBltWidth, 0);  // nothing copied
  EXPECT_EQ(gdi.lastBltHeight, 0);
  EXPECT_EQ(gdi.liveDcs, 0);
}

TEST_F(PictureLoad, FileTheLibraryCannotReadIsNotLoaded) {
  // The fake has no entry for this path in pictures, which makes the load fail while the library
  // itself is present.
  EXPECT_EQ(LoadFile(L"C:\\p\\broken.gif"), LoadOutcome::NotLoaded);
  EXPECT_EQ(gdi.liveDcs, 0);
}

TEST_F(PictureLoad, FailedLoadAfterAGoodOneIsNotLoaded) {
  // A library that keeps its previous picture still returns no bitmap.
  library.keepsPictureOnFailedLoad = true;
  library.pictures[kFile] = {100, 50};
  ASSERT_EQ(LoadFile(), LoadOutcome::Loaded);
  // The outcome must come from what this load returned. Judging by the picture the library holds
  // would report the earlier cat.gif as loaded.
  EXPECT_EQ(LoadFile(L"C:\\p\\broken.gif"), LoadOutcome::NotLoaded);
}

TEST_F(PictureLoad, SecondPictureIsClearedBeforeTheBoxIsResized) {
  SizeWatch watch(surface);
  Picture1.AttachView(&watch);
  library.pictures[kFile] = {100, 50};
  library.pictures[L"C:\\p\\small.gif"] = {10, 5};
  LoadFile();
  LoadFile(L"C:\\p\\small.gif");
  EXPECT_EQ(Picture1.Width(), 210);
  EXPECT_EQ(Picture1.Height(), 135);
  // Two entries per load, each taken after that load's clear. Resizing before clearing would give
  // 0, 0, 1, 1. The second size is (10 + 4) * 15 = 210 by (5 + 4) * 15 = 135.
  EXPECT_EQ(watch.clearsAtResize, (std::vector<int>{1, 1, 2, 2}));
  EXPECT_EQ(gdi.lastBltWidth, 10);
  EXPECT_EQ(gdi.lastBltHeight, 5);
}

}  // namespace
