// The picture box's persistent image: drawn into through its device
// context, cleared, resized, and saved as a Windows bitmap file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "runtime/win32/ports/GdiWin.h"
#include "runtime/win32/view/PictureSurfaceWin.h"
#include "runtime/win32/view/PictureSurfaces.h"
#include "scratch_folder.h"

namespace {

using dodo_test::Exists;
using dodo_test::ReadAll;
using dodo_test::ScratchFolder;
using rt::win32::PictureSurfaces;
using rt::win32::PictureSurfaceWin;

// Draws into PictureSurfaceWin with plain GDI calls on its device context, then checks the pixels
// through GetPixel, through the bytes of the saved file, or by painting into another bitmap. The
// later tests put the surface on a PictureSurfaces list and copy a picture in through GdiWin,
// which is given that list. Such a copy may stay pending until someone reads the surface or Settle
// is called, so the order of copying, settling, clearing and deleting the source is what these
// tests are about.
HDC Dc(PictureSurfaceWin& surface) { return reinterpret_cast<HDC>(surface.Hdc()); }

// Reads four bytes, lowest first: 4E 00 00 00 gives 78. Each char goes through uint8_t because a
// signed one of 80 or more in hex would spread ones over the higher bytes, and the top byte is
// made unsigned before the shift so that it cannot run into the sign bit of an int.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint8_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 3])) << 24;
}
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1])
                                                                               << 8);
}
// Rows are padded to a multiple of four bytes and stored bottom row first, each pixel as blue,
// green, red. In a 3 by 2 image the stride is (9 + 3) & ~3 = 12, so pixel (0,0) starts at 54 + 12
// = 66 and pixel (2,1) at 54 + 6 = 60.
COLORREF PixelAt(const std::string& bmp, int width, int height, int x, int y) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  const std::size_t at = 54 + stride * static_cast<std::size_t>(height - 1 - y) + static_cast<std::size_t>(x) * 3;
  return RGB(static_cast<std::uint8_t>(bmp[at + 2]), static_cast<std::uint8_t>(bmp[at + 1]),
             static_cast<std::uint8_t>(bmp[at]));
}

TEST(PictureSurfaceTest, SaveBitmapWritesA24BitBottomUpBitmapOfTheImage) {
  PictureSurfaceWin surface;
  surface.SetBackColor(RGB(10, 20, 30));
  surface.Resize(3, 2);
  surface.Cls();
  SetPixel(Dc(surface), 0, 0, RGB(255, 0, 0));
  SetPixel(Dc(surface), 2, 1, RGB(0, 0, 255));
  ScratchFolder folder;
  const std::wstring path = folder / L"~temp.BMP";
  ASSERT_TRUE(surface.SaveBitmap(path));

  const std::string bmp = ReadAll(path);
  // Each row is 9 bytes of pixels and 3 of padding, which makes 78 bytes with the headers.
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  // The 54 is the 14-byte file header plus the 40-byte info header; the info header therefore
  // starts at 14, with width at 18 and height at 22.
  EXPECT_EQ(U32(bmp, 10), 54u);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(static_cast<std::int32_t>(U32(bmp, 18)), 3);
  EXPECT_EQ(static_cast<std::int32_t>(U32(bmp, 22)), 2) << "positive height: bottom row first";
  EXPECT_EQ(U16(bmp, 26), 1);
  EXPECT_EQ(U16(bmp, 28), 24);
  EXPECT_EQ(U32(bmp, 30), static_cast<std::uint32_t>(BI_RGB));
  // Red at the top left and blue at the bottom right show up a flipped row order as well as
  // swapped red and blue bytes.
  EXPECT_EQ(PixelAt(bmp, 3, 2, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(bmp, 3, 2, 2, 1), RGB(0, 0, 255));
  EXPECT_EQ(PixelAt(bmp, 3, 2, 1, 0), RGB(10, 20, 30));
  EXPECT_EQ(PixelAt(bmp, 3, 2, 0, 1), RGB(10, 20, 30));
}

TEST(PictureSurfaceTest, TheSavedBitmapLoadsBackWithThePixels) {
  PictureSurfaceWin surface;
  surface.Resize(5, 4);
  for (int y = 0; y < 4; ++y) {
    // The largest values are 200 and 180, so no channel overflows a byte and no two pixels are
    // alike. Five pixels take 15 bytes, so the rows also need padding.
    for (int x = 0; x < 5; ++x) SetPixel(Dc(surface), x, y, RGB(x * 50, y * 60, 200));
  }
  ScratchFolder folder;
  const std::wstring path = folder / L"picture.bmp";
  ASSERT_TRUE(surface.SaveBitmap(path));

  // LR_CREATEDIBSECTION keeps the file's own colour depth; without it the bitmap would be
  // converted to suit the display and the exact comparison could fail.
  HBITMAP loaded = static_cast<HBITMAP>(
      LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(loaded, nullptr);
  BITMAP info{};
  GetObjectW(loaded, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 4);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, loaded);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, y), RGB(x * 50, y * 60, 200)) << x << "," << y;
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back in first.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(loaded);
}

TEST(PictureSurfaceTest, ClsFillsTheImageWithTheBackground) {
  PictureSurfaceWin surface;
  surface.Resize(4, 3);
  SetPixel(Dc(surface), 1, 1, RGB(255, 255, 255));
  // The colour is changed only after drawing, so the fill must use the colour set at the time of
  // Cls and cover what was drawn.
  surface.SetBackColor(RGB(1, 2, 3));
  surface.Cls();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(Dc(surface), x, y), RGB(1, 2, 3));
  }
}

// The program clears the box before it resizes it; a resize starts afresh,
// so that a large picture is never held twice.
TEST(PictureSurfaceTest, ResizeStartsAFreshImageInTheBackground) {
  PictureSurfaceWin surface;
  surface.SetBackColor(RGB(9, 9, 9));
  surface.Resize(2, 2);
  const HDC before = Dc(surface);
  SetPixel(before, 1, 1, RGB(200, 100, 50));
  surface.Resize(6, 5);
  EXPECT_EQ(surface.ImageWidth(), 6);
  EXPECT_EQ(surface.ImageHeight(), 5);
  EXPECT_EQ(Dc(surface), before) << "the device context stays; its bitmap changes";
  // This pixel was drawn on before the resize and lies inside both sizes, so the background here
  // proves that nothing was carried over.
  EXPECT_EQ(GetPixel(Dc(surface), 1, 1), RGB(9, 9, 9));
  EXPECT_EQ(GetPixel(Dc(surface), 5, 4), RGB(9, 9, 9));
  surface.Resize(1, 1);
  EXPECT_EQ(GetPixel(Dc(surface), 0, 0), RGB(9, 9, 9));
}

TEST(PictureSurfaceTest, ASizeOfZeroLeavesNoImageAndNothingToSave) {
  PictureSurfaceWin surface;
  // One side of zero is enough to leave no image, even with the other at 50.
  surface.Resize(0, 50);
  EXPECT_EQ(surface.ImageWidth(), 0);
  ScratchFolder folder;
  const std::wstring path = folder / L"~temp.BMP";
  EXPECT_FALSE(surface.SaveBitmap(path));
  EXPECT_FALSE(Exists(path));
  surface.Cls();  // harmless without an image
  EXPECT_NE(surface.Hdc(), 0u) << "a device context to draw into, even without an image";
}

TEST(PictureSurfaceTest, SaveBitmapIntoAMissingFolderFails) {
  PictureSurfaceWin surface;
  surface.Resize(2, 2);
  ScratchFolder folder;
  EXPECT_FALSE(surface.SaveBitmap(folder / L"missing\\~temp.BMP"));
  EXPECT_FALSE(Exists(folder / L"missing"));
}

TEST(PictureSurfaceTest, StretchBltFromAnotherBitmapCopiesItOneToOne) {
  // What the picture load does with the library's bitmap.
  HDC screen = GetDC(nullptr);
  // Made from the screen's context because a new memory context holds a one-pixel monochrome
  // bitmap, and a bitmap compatible with that would lose the colours.
  HBITMAP source = CreateCompatibleBitmap(screen, 3, 3);
  ReleaseDC(nullptr, screen);
  HDC sourceDc = CreateCompatibleDC(nullptr);
  HGDIOBJ displaced = SelectObject(sourceDc, source);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) SetPixel(sourceDc, x, y, RGB(x * 100, y * 100, 50));
  }
  PictureSurfaceWin surface;
  surface.Resize(3, 3);
  ASSERT_TRUE(StretchBlt(Dc(surface), 0, 0, 3, 3, sourceDc, 0, 0, 3, 3, SRCCOPY));
  SelectObject(sourceDc, displaced);
  DeleteDC(sourceDc);
  DeleteObject(source);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(Dc(surface), x, y), RGB(x * 100, y * 100, 50));
  }
}

// A top-down 24-bit DIB section, as the library hands out, of colour(x, y).
HBITMAP LibraryBitmap(int width, int height, COLORREF (*colour)(int, int)) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // The negative height makes the rows run from the top down, so row y starts at stride * y with
  // no flip.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // DIB rows are padded to four bytes: a width of 6 needs 18 and takes 20.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<std::uint8_t*>(bits) + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  }
  // The caller owns the bitmap. Its pixel memory belongs to it and goes with DeleteObject.
  return bitmap;
}

// First always has blue 7, while Second has a multiple of 20, so no pixel of one picture can pass
// for the same pixel of the other.
COLORREF First(int x, int y) { return RGB(x * 40, y * 50, 7); }
COLORREF Second(int x, int y) { return RGB(200, x * 30, y * 20); }

// The picture load's copy, through the Gdi port as the program makes it,
// with the view's list of picture box images behind it.
void CopyIn(PictureSurfaces& pictures, PictureSurfaceWin& surface, HBITMAP picture, int width, int height) {
  rt::win32::GdiWin gdi(&pictures);
  const std::uintptr_t memoryDc = gdi.CreateCompatibleDC(surface.CopyTarget());
  const std::uintptr_t displaced = gdi.SelectObject(memoryDc, reinterpret_cast<std::uintptr_t>(picture));
  ASSERT_TRUE(gdi.StretchBlt(surface.CopyTarget(), 0, 0, width, height, memoryDc, 0, 0, width, height, SRCCOPY));
  // The picture is released and the memory context deleted before returning, so a copy still
  // pending afterwards has to manage without that context.
  gdi.SelectObject(memoryDc, displaced);
  gdi.DeleteDC(memoryDc);
}

// The copy may be taken late, but whoever looks sees it: through the device
// context, in the saved bitmap, painted; and after the library's bitmap
// changes (the next load reuses it), the copy still shows the first picture.
TEST(PictureSurfaceTest, ThePicturesCopyShowsToEveryReaderAndOutlivesItsSource) {
  const int width = 6, height = 4;
  ScratchFolder folder;
  // Each reader gets a new surface and picture, because the first look at a surface could complete
  // the pending copy and leave the next reader nothing to prove.
  for (int reader = 0; reader < 3; ++reader) {
    HBITMAP picture = LibraryBitmap(width, height, First);
    PictureSurfaceWin surface;
    PictureSurfaces pictures;
    pictures.Add(surface);
    surface.Resize(width, height);
    surface.Cls();
    CopyIn(pictures, surface, picture, width, height);
    // What the program's library binding does before the next load.
    pictures.Settle();
    HBITMAP overwritten = LibraryBitmap(width, height, Second);
    DeleteObject(picture);  // the next load may also delete it
    DeleteObject(overwritten);
    // Filled row by row in all three branches, so that pixel (x, y) is at y * width + x for the
    // one check below. The source picture is already deleted here, so the colours can only come
    // from what the surface kept.
    std::vector<COLORREF> seen;
    if (reader == 0) {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) seen.push_back(GetPixel(Dc(surface), x, y));
    } else if (reader == 1) {
      const std::wstring path = folder / L"box.bmp";
      ASSERT_TRUE(surface.SaveBitmap(path));
      const std::string bmp = ReadAll(path);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) seen.push_back(PixelAt(bmp, width, height, x, y));
    } else {
      HDC screen = GetDC(nullptr);
      // Two columns wider than the image, so Paint gets an area that the picture does not fill;
      // only the picture's own columns are compared.
      HBITMAP target = CreateCompatibleBitmap(screen, width + 2, height);
      ReleaseDC(nullptr, screen);
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ displaced = SelectObject(dc, target);
      surface.Paint(dc, RECT{0, 0, width + 2, height});
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) seen.push_back(GetPixel(dc, x, y));
      SelectObject(dc, displaced);
      DeleteDC(dc);
      DeleteObject(target);
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(seen[static_cast<std::size_t>(y * width + x)], First(x, y))
            << "reader " << reader << " at " << x << "," << y;
    }
  }
}

// Read before any load settles it, the copy is there too; a smaller picture
// leaves the background around it; and a clearing after the copy wins.
TEST(PictureSurfaceTest, TheCopyIsThereWithoutSettlingAndAClearingAfterItWins) {
  HBITMAP picture = LibraryBitmap(3, 2, First);
  PictureSurfaceWin surface;
  PictureSurfaces pictures;
  pictures.Add(surface);
  surface.SetBackColor(RGB(1, 2, 3));
  surface.Resize(5, 4);
  surface.Cls();
  CopyIn(pictures, surface, picture, 3, 2);
  // (2,1) is the last pixel of the 3 by 2 picture, RGB(80, 50, 7). (3,0) is the first one to its
  // right and (4,3) the far corner of the box, both still background.
  EXPECT_EQ(GetPixel(Dc(surface), 2, 1), First(2, 1));
  EXPECT_EQ(GetPixel(Dc(surface), 4, 3), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(Dc(surface), 3, 0), RGB(1, 2, 3));
  surface.Cls();
  CopyIn(pictures, surface, picture, 3, 2);
  // Nothing reads the surface between the copy and this clearing, so a copy still pending must be
  // dropped or overwritten and must not appear at the next read.
  surface.Cls();
  EXPECT_EQ(GetPixel(Dc(surface), 0, 0), RGB(1, 2, 3)) << "cleared after the copy";
  DeleteObject(picture);
}

}  // namespace
