// The library's current picture: the decoder chosen by content, a failed
// load leaving no picture, JPEG metadata carried from load to save, and
// saves that fail without losing anything.
#include "Library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LoadStatus.h"
#include "MemoryCanvas.h"
#include "codecs/JpegWriter.h"
#include "jpeg_inspect.h"
#include "kit/test_files.h"
#include "nviewlib_test_folder.h"
#include "picture_fixtures.h"

namespace {

using nvtest::Bgr;
using nvtest::Bmp;
using nvtest::BmpRle8;
using nvtest::Bytes;
using nvtest::Entries;
using nvtest::Expected;
using nvtest::Gif1x1;
using nvtest::Inspect;
using nvtest::kBlue;
using nvtest::kRed;
using nvtest::Pcx;
using nvtest::ReadText;
using nvtest::ScratchFolder;
using nvtest::Tga;
using nvtest::WriteText;
namespace fs = std::filesystem;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take the raw bytes and skip no whitespace. A file that cannot be opened
// gives an empty result, which the callers' later checks on the JPEG then reject.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes a test picture in memory with the library's own encoder at quality 100. Without markers
// the file carries no metadata; with them it stands in for a camera's file.
Bytes Jpeg(int width, int height, const nv::JpegMarkers* markers = nullptr) {
  nv::MemoryCanvas canvas;
  EXPECT_EQ(canvas.Allocate(width, height), nv::Status::Ok);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Every 8x8 block has one colour: in a 16x8 picture, x 0 to 7 use Expected(0, 0) and x 8 to
      // 15 use Expected(1, 0), so the last pixel (15, 7) has the second block's colour.
      const Bgr c = Expected(x / 8, y / 8);  // in 8x8 blocks, so the JPEG keeps them clean
      nv::PutPixel(canvas.Row(y) + static_cast<std::ptrdiff_t>(x) * 3, c.b, c.g, c.r);
    }
  Bytes out;
  EXPECT_EQ(nv::EncodeJpeg(canvas, 100, markers,
                           [&out](const std::uint8_t* d, std::size_t n) {
                             // Appends, so the order of the pieces is kept however many the
                             // encoder hands over; returning true lets it go on.
                             out.insert(out.end(), d, d + n);
                             return true;
                           }),
            nv::Status::Ok);
  return out;
}

// The size must not exceed the input's, as resize would then pad with zeros instead of cutting.
Bytes Truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// Needs a current picture and a position inside it, since the row pointer is used unchecked.
// Pixels are three bytes each, blue first.
Bgr PixelAt(nv::Library& library, int x, int y) {
  const std::uint8_t* p = library.Picture()->Row(y) + static_cast<std::ptrdiff_t>(x) * 3;
  return {p[0], p[1], p[2]};
}

// Exact, or within `tolerance` per channel for a lossy format.
::testing::AssertionResult Near(Bgr got, Bgr want, int tolerance) {
  // A difference equal to the tolerance still passes: with 3, a channel of 252 matches 255 but 251
  // does not.
  const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
  // One channel out of range is enough to fail. The unary plus in the message prints the channels
  // as numbers rather than characters.
  if (off(got.b, want.b) || off(got.g, want.g) || off(got.r, want.r))
    return ::testing::AssertionFailure() << "got BGR " << +got.b << "," << +got.g << "," << +got.r << ", want "
                                         << +want.b << "," << +want.g << "," << +want.r;
  return ::testing::AssertionSuccess();
}

// Each test gets its own library, with no picture loaded yet, and its own folder, so neither
// pictures nor files carry over from one test to another.
class LibraryTest : public ::testing::Test {
 protected:
  nv::Library library_{nv::MakeMemoryCanvas};
  ScratchFolder folder_;

  // Returns the path so that the call can sit directly inside Load. Writing the same name again
  // replaces the file.
  fs::path Write(const std::string& name, const Bytes& bytes) {
    const fs::path path = folder_ / name;
    WriteBytes(path, bytes);
    return path;
  }
};

TEST_F(LibraryTest, ChoosesTheDecoderByContentNotByName) {
  const struct {
    const char* kind;
    Bytes bytes;
    nv::PictureFormat format;
    int width, height;
  } cases[] = {
      {"BMP", Bmp(5, 3), nv::PictureFormat::Bmp, 5, 3}, {"RLE", BmpRle8(6, 4), nv::PictureFormat::Bmp, 6, 4},
      {"TGA", Tga(4, 3), nv::PictureFormat::Tga, 4, 3}, {"PCX", Pcx(3, 2), nv::PictureFormat::Pcx, 3, 2},
      {"GIF", Gif1x1(), nv::PictureFormat::Gif, 1, 1},  {"JPEG", Jpeg(16, 8), nv::PictureFormat::Jpeg, 16, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Detection gets the bytes alone, so no name can influence it; the load below then checks the
    // same choice through a misleading name.
    EXPECT_EQ(nv::DetectFormat(c.bytes), c.format);
    // Every file under a name that suggests another kind.
    const fs::path path =
        Write(std::string("picture-") + c.kind + (c.format == nv::PictureFormat::Tga ? ".bmp" : ".tga"), c.bytes);
    ASSERT_EQ(library_.Load(path), nv::Status::Ok);
    EXPECT_EQ(library_.Width(), c.width);
    EXPECT_EQ(library_.Height(), c.height);
    // JPEG is lossy even at quality 100, so its colours may be off by up to 3; the other formats
    // must match exactly.
    const int tolerance = c.format == nv::PictureFormat::Jpeg ? 3 : 0;
    EXPECT_TRUE(Near(PixelAt(library_, 0, 0), kRed, tolerance)) << "top-left pixel";
    // In the 1x1 GIF both corners are the same pixel, already checked as red, so the blue check
    // would fail there.
    if (c.width > 1) {
      EXPECT_TRUE(Near(PixelAt(library_, c.width - 1, c.height - 1), kBlue, tolerance)) << "bottom-right pixel";
    }
  }
}

TEST_F(LibraryTest, FailedLoadLeavesNoCurrentPicture) {
  const struct {
    const char* what;
    std::string name;
    Bytes bytes;
    bool create;
  } failures[] = {
      {"text", "notes.bmp", Bytes{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'}, true},
      {"empty file", "empty.jpg", Bytes{}, true},
      {"truncated JPEG", "cut.jpg", Truncated(Jpeg(64, 64), 200), true},
      {"missing file", "missing.bmp", Bytes{}, false},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.what);
    // A good picture is loaded before every failure, so the checks below show that the failed load
    // dropped it and not merely that none was ever there.
    ASSERT_EQ(library_.Load(Write("good.bmp", Bmp(8, 8))), nv::Status::Ok);
    ASSERT_TRUE(library_.HasPicture());
    // The missing file is only named, never written, so the load meets a path with nothing behind
    // it.
    const fs::path path = f.create ? Write(f.name, f.bytes) : folder_ / f.name;
    // Any failure will do here, as the causes differ from case to case; what matters is the state
    // left behind.
    EXPECT_NE(library_.Load(path), nv::Status::Ok);
    EXPECT_FALSE(library_.HasPicture());
    EXPECT_EQ(library_.Width(), 0);
    EXPECT_EQ(library_.Height(), 0);
    EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "out.jpg"), nv::Status::NoPicture);
    EXPECT_FALSE(fs::exists(folder_ / "out.jpg")) << "the earlier picture is never saved under a later name";
  }
}

// Rounds down: 70 percent of 9 bytes keeps 6. The percentage must be at most 100, or the range
// would run past the end of the bytes.
Bytes FirstPart(const Bytes& bytes, int percent) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * percent / 100));
}

// A file that ends before its picture does: kept and said to be incomplete
// where its decoder shows what is there, refused where it refuses a cut file
// (TGA, whose short body is the best sign it is no TGA at all; run-length
// bitmaps); the whole file is complete.
TEST_F(LibraryTest, ACutFileIsIncompleteOrRefusedAndAWholeOneComplete) {
  // Gif1x1 has a single pixel, of which no part could be shown, so the cut needs a GIF with a
  // larger picture.
  const Bytes gif = nv::test::ReadBytes(nv::test::TestData("pillow/gif/hopper_zero_comment_subblocks.gif"));
  const struct {
    const char* name;
    Bytes whole;
    int percent;  // of the file kept
    nv::Status cut;
  } cases[] = {
      {"cut.bmp", Bmp(16, 16), 70, nv::Status::Incomplete}, {"cut.pcx", Pcx(16, 16), 30, nv::Status::Incomplete},
      {"cut.gif", gif, 60, nv::Status::Incomplete},         {"cut.jpg", Jpeg(64, 64), 90, nv::Status::Incomplete},
      {"cut.tga", Tga(16, 16), 70, nv::Status::Truncated},  {"cut.rle", BmpRle8(16, 16), 70, nv::Status::Truncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading the whole file first shows that the cut alone causes the other status, and gives the
    // size to compare with.
    ASSERT_EQ(library_.Load(Write(c.name, c.whole)), nv::Status::Ok) << "the whole file";
    const int width = library_.Width(), height = library_.Height();
    EXPECT_EQ(library_.Load(Write(c.name, FirstPart(c.whole, c.percent))), c.cut);
    // Incomplete is the one status besides Ok that leaves a picture; Truncated leaves none, so the
    // size and save checks below are skipped for it.
    EXPECT_EQ(library_.HasPicture(), c.cut == nv::Status::Incomplete);
    if (c.cut != nv::Status::Incomplete) continue;
    EXPECT_EQ(library_.Width(), width) << "an incomplete picture has the whole picture's size";
    EXPECT_EQ(library_.Height(), height);
    EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "out.jpg"), nv::Status::Ok) << "an incomplete picture is saved";
  }
}

// Pins the exact status, where the failure table above accepts any but Ok.
TEST_F(LibraryTest, MissingFileIsNotFound) {
  EXPECT_EQ(library_.Load(folder_ / "no such picture.bmp"), nv::Status::NotFound);
}

TEST_F(LibraryTest, SaveWithoutAnyLoadWritesNothing) {
  EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "out.jpg"), nv::Status::NoPicture);
  // The folder must be wholly empty: no output and no temporary file either.
  EXPECT_TRUE(Entries(folder_.Path()).empty());
}

nv::JpegMarkers CameraMarkers() {
  nv::JpegMarkers markers;
  // The six-byte Exif identifier, then a TIFF header: II for little-endian, 42, and the offset 8
  // of the first directory. The filler after it is no real directory, so the test relies on the
  // block being carried as plain bytes.
  Bytes exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  // 13 is odd, so 500 steps go through every byte value, 0xFF among them, which must not be taken
  // for the start of a marker inside the block.
  for (int i = 0; i < 500; ++i) exif.push_back(static_cast<std::uint8_t>(i * 13));
  markers.exif.push_back(exif);
  for (std::uint8_t chunk = 1; chunk <= 2; ++chunk) {
    // The ICC identifier with its closing zero is followed by the chunk's number, counted from 1,
    // and the number of chunks, 2. The filler starts at a different value in each chunk, so
    // mixed-up contents would show.
    Bytes icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, chunk, 2};
    for (int i = 0; i < 700; ++i) icc.push_back(static_cast<std::uint8_t>(i + chunk));
    markers.icc.push_back(icc);
  }
  return markers;
}

TEST_F(LibraryTest, JpegMetadataGoesFromTheLoadedFileIntoTheSavedOne) {
  const nv::JpegMarkers markers = CameraMarkers();
  ASSERT_EQ(library_.Load(Write("camera.jpg", Jpeg(32, 16, &markers))), nv::Status::Ok);
  ASSERT_EQ(library_.SaveAsJpeg(80, folder_ / "out.jpg"), nv::Status::Ok);
  const Bytes saved = ReadBytes(folder_ / "out.jpg");
  const nvtest::Inspected jpeg = Inspect(saved);
  ASSERT_TRUE(jpeg.ok);
  // Asserted rather than expected, because the lines below index the three markers.
  ASSERT_EQ(jpeg.markers.size(), 3u);
  // The number in each pair is the APP segment: 1 for Exif, 2 for ICC. The order matters too, Exif
  // first and then the ICC chunks in their own order.
  EXPECT_EQ(jpeg.markers[0], std::make_pair(1, markers.exif[0]));
  EXPECT_EQ(jpeg.markers[1], std::make_pair(2, markers.icc[0]));
  EXPECT_EQ(jpeg.markers[2], std::make_pair(2, markers.icc[1]));
}

TEST_F(LibraryTest, MetadataDoesNotOutliveItsPicture) {
  const nv::JpegMarkers markers = CameraMarkers();
  ASSERT_EQ(library_.Load(Write("camera.jpg", Jpeg(32, 16, &markers))), nv::Status::Ok);
  // Without this check the test would also pass if the metadata had never been loaded.
  ASSERT_FALSE(library_.Markers().Empty());
  ASSERT_EQ(library_.Load(Write("plain.bmp", Bmp(8, 8))), nv::Status::Ok);
  EXPECT_TRUE(library_.Markers().Empty());
  ASSERT_EQ(library_.SaveAsJpeg(80, folder_ / "out.jpg"), nv::Status::Ok);
  const Bytes saved = ReadBytes(folder_ / "out.jpg");
  EXPECT_TRUE(Inspect(saved).markers.empty()) << "the BMP's JPEG carries no camera data";
}

TEST_F(LibraryTest, SaveWritesAJpegOfTheCurrentPictureOverAnOldFile) {
  WriteText(folder_ / "out.jpg", "an older file");
  ASSERT_EQ(library_.Load(Write("in.bmp", Bmp(9, 7))), nv::Status::Ok);
  ASSERT_EQ(library_.SaveAsJpeg(92, folder_ / "out.jpg"), nv::Status::Ok);
  const Bytes saved = ReadBytes(folder_ / "out.jpg");
  const nvtest::Inspected jpeg = Inspect(saved);
  ASSERT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 9);
  EXPECT_EQ(jpeg.height, 7);
  // A luma sampling factor of 1 is the lowest there is, so chroma cannot be stored any coarser
  // than luma.
  EXPECT_EQ(jpeg.h_samp[0], 1) << "quality 92 keeps full chroma";
  // The exact listing also shows that no temporary file is left beside the output.
  EXPECT_EQ(Entries(folder_.Path()), (std::set<std::string>{"in.bmp", "out.jpg"}));
}

TEST_F(LibraryTest, SaveIntoAMissingFolderFailsAndCreatesNothing) {
  ASSERT_EQ(library_.Load(Write("in.bmp", Bmp(4, 4))), nv::Status::Ok);
  EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "missing" / "out.jpg"), nv::Status::NoFolder);
  // Neither the missing folder nor a file in its place may have been made.
  EXPECT_EQ(Entries(folder_.Path()), std::set<std::string>{"in.bmp"});
}

TEST_F(LibraryTest, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
  // The old file is written by the callback, before the folder turns read-only; afterwards the
  // test could not put it there.
  if (!folder_.MakeReadOnly("ro", [](const fs::path& f) { WriteText(f / "out.jpg", "old picture"); }))
    GTEST_SKIP() << "SKIPPED: a read-only bind mount needs mount privileges";
  ASSERT_EQ(library_.Load(Write("in.bmp", Bmp(4, 4))), nv::Status::Ok);
  EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "ro" / "out.jpg"), nv::Status::AccessDenied);
  EXPECT_EQ(ReadText(folder_ / "ro" / "out.jpg"), "old picture");
  EXPECT_EQ(Entries(folder_ / "ro"), std::set<std::string>{"out.jpg"});
}

TEST_F(LibraryTest, SaveOnAFullDiskKeepsTheOldFileAndLeavesNoPart) {
  const std::string old(3000, 'o');
  // The old file's 3000 bytes fit into the 16 KiB, so only the new JPEG can fill the disk.
  if (!folder_.MakeTiny("tiny", std::size_t{16} * 1024, [&old](const fs::path& f) { WriteText(f / "out.jpg", old); }))
    GTEST_SKIP() << "SKIPPED: a small tmpfs needs mount privileges";
  // Noise does not compress: its JPEG is far larger than the disk.
  nv::MemoryCanvas noise;
  ASSERT_EQ(noise.Allocate(400, 400), nv::Status::Ok);
  std::uint32_t seed = 12345;
  // A row has 400 pixels of three bytes, hence 1200 steps. The fixed seed gives the same noise on
  // each run, and the top byte is used because the low bits of such a generator repeat after short
  // periods. The picture is 480,000 bytes against a disk of 16,384.
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 1200; ++x)
      noise.Row(y)[x] = static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
  // The canvas was filled by hand and not loaded, so the file writer is called directly instead of
  // going through the library.
  EXPECT_EQ(nv::WriteJpegFile(noise, 100, nullptr, folder_ / "tiny" / "out.jpg"), nv::Status::DiskFull);
  EXPECT_EQ(ReadText(folder_ / "tiny" / "out.jpg"), old);
  EXPECT_EQ(Entries(folder_ / "tiny"), std::set<std::string>{"out.jpg"});
}

TEST_F(LibraryTest, SaveWhereAFolderHasTheNameSaysSoAndWritesNothing) {
  ASSERT_EQ(library_.Load(Write("in.bmp", Bmp(4, 4))), nv::Status::Ok);
  fs::create_directory(folder_ / "out.jpg");
  EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "out.jpg"), nv::Status::FolderInTheWay);
  EXPECT_EQ(Entries(folder_.Path()), (std::set<std::string>{"in.bmp", "out.jpg"}));
  // The listing compares names only and would look the same had a file replaced the folder, so its
  // kind is checked as well.
  EXPECT_TRUE(fs::is_directory(folder_ / "out.jpg"));
}

// What the exports tell their callers: a load that ran out of memory is no
// read error (the file is fine, and the next load may work), and each cause
// of a failed save has its own code.
TEST(LibraryStatus, EachOutcomeKeepsItsOwnCode) {
  EXPECT_EQ(nv::LoadStatusOf(nv::Status::OutOfMemory), nv::LoadStatus::NoMemory);
  // The same IoError reads differently by direction: Unreadable for a load, WriteError for a save
  // in the table below.
  EXPECT_EQ(nv::LoadStatusOf(nv::Status::IoError), nv::LoadStatus::Unreadable);
  EXPECT_EQ(nv::LoadStatusOf(nv::Status::NotAFile), nv::LoadStatus::NotAFile);
  EXPECT_EQ(nv::LoadStatusOf(nv::Status::DeepSamples), nv::LoadStatus::DeepSamples);
  // Some causes share a code on purpose: OutOfMemory and TooLarge both become NoMemory, and
  // IoError and CodecFailure both become WriteError.
  const struct {
    nv::Status status;
    nv::SaveStatus save;
  } saves[] = {{nv::Status::Ok, nv::SaveStatus::Written},
               {nv::Status::NoPicture, nv::SaveStatus::NoPicture},
               {nv::Status::InUse, nv::SaveStatus::InUse},
               {nv::Status::FolderInTheWay, nv::SaveStatus::FolderInTheWay},
               {nv::Status::OutOfMemory, nv::SaveStatus::NoMemory},
               {nv::Status::TooLarge, nv::SaveStatus::NoMemory},
               {nv::Status::AccessDenied, nv::SaveStatus::AccessDenied},
               {nv::Status::DiskFull, nv::SaveStatus::DiskFull},
               {nv::Status::NoFolder, nv::SaveStatus::NoFolder},
               {nv::Status::IoError, nv::SaveStatus::WriteError},
               {nv::Status::CodecFailure, nv::SaveStatus::WriteError}};
  for (const auto& c : saves) EXPECT_EQ(nv::SaveStatusOf(c.status), c.save) << nv::StatusText(c.status);
}

TEST_F(LibraryTest, ClearDropsThePicture) {
  ASSERT_EQ(library_.Load(Write("in.bmp", Bmp(4, 4))), nv::Status::Ok);
  library_.Clear();
  EXPECT_FALSE(library_.HasPicture());
  // After Clear a save answers just as it does before any load.
  EXPECT_EQ(library_.SaveAsJpeg(85, folder_ / "out.jpg"), nv::Status::NoPicture);
}

}  // namespace
