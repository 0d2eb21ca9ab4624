// The DLL's file reading under Wine's real files: the file's bytes, its
// limits, what cannot be read and why, a file cut while it is read; and
// through the exports, the white rest of a cut bitmap in the DIB section,
// whose fill the complete pictures skip, and a read error that fails the
// load without a crash or a leak.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FileReader.h"
#include "picture_fixtures.h"
#include "shrink_on_read.h"
#include "win32/NViewLib.h"

namespace {

using nv::FileReader;
using nv::Status;

// The i / 4096 term makes neighbouring 4 KB blocks differ. With i * 7 alone the bytes would repeat
// every 256, and a block read twice or out of order would go unnoticed. Byte 0 is 0, while byte
// 4096 is 28672 + 1, cut to 1.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  return bytes;
}

std::vector<std::uint8_t> BytesOf(const FileReader& file) {
  return std::vector<std::uint8_t>(file.Bytes().begin(), file.Bytes().end());
}

// Folder of the running test program, without a trailing separator. A null module handle means the
// executable itself, and the path is cut at its last slash of either kind.
std::wstring ModuleFolder() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/"));
}

// Gives each test its own folder under the temporary path. Process id and test name are both in
// the folder's name, so test programs running side by side do not touch each other's files.
class WinFileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::wstring(temp) + L"nviewlib-read-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::wstring(info->name(), info->name() + std::strlen(info->name()));
    // A folder left by an earlier run with the same process id is accepted.
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }

  // Clears one level only: RemoveDirectoryW refuses a folder that still has something in it, so a
  // test's subfolders have to stay empty. Handles opened without delete sharing must be closed
  // before this runs, or their files stay and the folder with them.
  void TearDown() override {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveDirectoryW(In(name).c_str());
        } else {
          DeleteFileW(In(name).c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder_.c_str());
  }

  std::wstring In(const std::wstring& name) const { return folder_ + L"\\" + name; }

  // CREATE_ALWAYS empties an existing file, so a test may write the same name again in a loop. The
  // handle shares nothing and is therefore closed before the path is returned. Empty input still
  // leaves a file of zero bytes. Failures are EXPECTs because a fatal ASSERT cannot be used in a
  // function that returns a value.
  std::wstring Write(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
    const std::wstring path = In(name);
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    if (!bytes.empty()) {
      EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    CloseHandle(file);
    return path;
  }

  std::wstring folder_;
};

// Opens the file for writing, sharing everything, as an editor or a
// download would hold it. INVALID_HANDLE_VALUE when refused.
HANDLE OpenForWriting(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST_F(WinFileReader, GivesEveryByteOfTheFile) {
  FileReader file;
  // One reader serves all sizes. 4097 and 65537 lie one byte past a power of two, and 3 and 0 come
  // after 9 MiB so that leftovers of a longer file would show. An empty file counts as Ok.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4097}, std::size_t{65537}, std::size_t{9 << 20}, std::size_t{3}, std::size_t{0}}) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> bytes = Pattern(size);
    ASSERT_EQ(file.Read(Write(L"file.bin", bytes)), Status::Ok);
    EXPECT_EQ(BytesOf(file), bytes);
  }
}

TEST_F(WinFileReader, SaysWhyAFileCannotBeRead) {
  ASSERT_TRUE(CreateDirectoryW(In(L"a folder").c_str(), nullptr));
  const HANDLE huge = CreateFileW(In(L"huge.bmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(huge, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end{};
  // One byte over the limit, the smallest size that must be refused. Moving the end sets the
  // length without writing any data.
  end.QuadPart = static_cast<LONGLONG>(nv::kMaxFileBytes + 1);
  ASSERT_TRUE(SetFilePointerEx(huge, end, nullptr, FILE_BEGIN) && SetEndOfFile(huge));  // sparse on the host
  CloseHandle(huge);
  // Held by another program that opened it without sharing. (Wine does not
  // hold readers back from a locked region, so that case is not tried here.)
  const std::wstring exclusivePath = Write(L"exclusive.bmp", Pattern(100));
  // Share mode 0 makes every other open of this file fail for as long as the handle lives, so it
  // stays open until all cases have run.
  const HANDLE exclusive = CreateFileW(exclusivePath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);

  const struct {
    const wchar_t* name;
    Status status;
  } cases[] = {{L"missing.bmp", Status::NotFound},
               {L"no folder\\a.bmp", Status::NotFound},
               {L"a folder", Status::NotFound},
               {L"huge.bmp", Status::TooLarge},
               {L"exclusive.bmp", Status::InUse}};
  FileReader file;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)));
    // Fills the reader with ten bytes first; otherwise the empty check below would pass even if a
    // failed read left the old contents in place.
    ASSERT_EQ(file.Read(Write(L"earlier.bin", Pattern(10))), Status::Ok);
    EXPECT_EQ(file.Read(In(c.name)), c.status);
    EXPECT_TRUE(file.Bytes().empty()) << "a failed read keeps nothing of the file before";
  }
  CloseHandle(exclusive);
}

TEST_F(WinFileReader, AFileOpenForWritingElsewhereIsStillRead) {
  const std::vector<std::uint8_t> bytes = Pattern(70000);
  const std::wstring path = Write(L"busy.bmp", bytes);
  // The writer holds write access, so the reader can only open the file if it shares writing too.
  // The writer's file pointer still stands at 0, so SetEndOfFile later cuts the file to nothing.
  const HANDLE writer = OpenForWriting(path);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  FileReader file;
  ASSERT_EQ(file.Read(path), Status::Ok);
  // The writer cuts the file: the bytes we hold are not affected.
  EXPECT_TRUE(SetEndOfFile(writer));
  CloseHandle(writer);
  EXPECT_EQ(BytesOf(file), bytes);
}

TEST_F(WinFileReader, AFileCutWhileItIsReadIsAReadError) {
  const std::wstring path = Write(L"cut while read.bin", Pattern(20 << 20));
  wintest::ShrinkOnRead shrink(path, 1000);
  if (!shrink.Ready()) GTEST_SKIP() << "cannot cut a file under a reader here: " << shrink.Why();
  FileReader file;
  EXPECT_EQ(file.Read(path), Status::IoError);
  // Confirms that the cut really took place, so that the error above is not credited to it by
  // mistake.
  EXPECT_TRUE(shrink.Cut());
  EXPECT_TRUE(file.Bytes().empty());
}

// --- Through the exports --------------------------------------------------------

class WinLoadFill : public WinFileReader {
 protected:
  void SetUp() override {
    WinFileReader::SetUp();
    library_ = LoadLibraryW((ModuleFolder() + L"\\NViewLib.dll").c_str());
    ASSERT_NE(library_, nullptr);
    // The step through void* avoids compiler warnings about casting between unrelated function
    // pointer types.
    load_ = reinterpret_cast<NViewLibLoadFn>(reinterpret_cast<void*>(GetProcAddress(library_, "NViewLibLoad")));
    ASSERT_NE(load_, nullptr);
  }
  // Also runs when SetUp stopped at a failed assertion, hence the null check.
  void TearDown() override {
    if (library_) FreeLibrary(library_);
    WinFileReader::TearDown();
  }

  // The bits of the loaded DIB section, top row first; empty when the load
  // failed.
  std::vector<std::uint32_t> LoadPixels(const std::wstring& path, int width, int height) {
    std::string ansi(path.begin(), path.end());  // the temporary folder's name is ASCII under Wine
    const std::int32_t handle = load_(ansi.c_str(), 0);
    if (handle == 0) return {};
    DIBSECTION dib{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
    // smaller size of a BITMAP, and there would be no bits to read.
    if (GetObjectW(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(handle)), sizeof dib, &dib) !=
        static_cast<int>(sizeof dib))
      return {};
    std::vector<std::uint32_t> pixels;
    const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Rows are bmWidthBytes apart, not 3 * width: six pixels take 18 bytes, padded to 20, so
        // pixel (1, 1) starts at byte 23. Width and height come from the caller and must match the
        // picture. Bytes lie in the order blue, green, red and are joined to 0xRRGGBB.
        const std::uint8_t* p = bits + static_cast<std::size_t>(y) * dib.dsBm.bmWidthBytes + 3 * x;
        pixels.push_back((std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]);
      }
    return pixels;
  }

  HMODULE library_ = nullptr;
  NViewLibLoadFn load_ = nullptr;
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRedRgb = 0xFF0000;
constexpr std::uint32_t kBlueRgb = 0x0000FF;

TEST_F(WinLoadFill, CompleteBitmapFillsEveryPixelOfTheSection) {
  const std::vector<std::uint32_t> pixels = LoadPixels(Write(L"full.bmp", nvtest::Bmp(6, 4)), 6, 4);
  ASSERT_EQ(pixels.size(), 24u);
  // The fixture is blue except for its top left pixel. White anywhere would mean a pixel that was
  // neither decoded nor filled.
  for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], i == 0 ? kRedRgb : kBlueRgb) << "pixel " << i;
}

TEST_F(WinLoadFill, CutBitmapLeavesAWhiteRestInTheSection) {
  std::vector<std::uint8_t> bytes = nvtest::Bmp(6, 4);
  // A bottom-up bitmap ends with its top row, so cutting the tail removes the top of the picture.
  // Of the 24 bytes, 20 are the top row; the other 4 are the next row's two padding bytes and two
  // of the three bytes of its last pixel. That pixel, index 11, must turn white as a whole rather
  // than keep its one remaining byte.
  bytes.resize(bytes.size() - 24);  // the top row and the last pixel of the next
  const std::vector<std::uint32_t> pixels = LoadPixels(Write(L"cut.bmp", bytes), 6, 4);
  ASSERT_EQ(pixels.size(), 24u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], kWhite) << "top row, pixel " << i;
  EXPECT_EQ(pixels[11], kWhite);
  EXPECT_EQ(pixels[10], kBlueRgb);
  // The last pixel of the bottom row, which is stored first in the file and so is untouched by the
  // cut.
  EXPECT_EQ(pixels[23], kBlueRgb);
}

TEST_F(WinLoadFill, PictureOpenForWritingElsewhereStillLoads) {
  const std::wstring path = Write(L"busy.bmp", nvtest::Bmp(6, 4));
  const HANDLE writer = OpenForWriting(path);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(LoadPixels(path, 6, 4).size(), 24u);
  CloseHandle(writer);
}

TEST_F(WinLoadFill, PictureCutWhileItIsReadFailsTheLoadAndLeaksNothing) {
  // Large enough that its bytes cannot all be read in one go, as in a 8000x6000 picture.
  const std::wstring path = Write(L"cut while read.bmp", nvtest::Bmp(3000, 2000));
  const std::wstring good = Write(L"good.bmp", nvtest::Bmp(6, 4));
  ASSERT_EQ(LoadPixels(good, 6, 4).size(), 24u);
  // Counted with good.bmp already loaded, so whatever a first successful load creates is part of
  // the baseline. The check below accepts a lower count, since a failed load may also give up the
  // earlier picture.
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  {
    wintest::ShrinkOnRead shrink(path, 1000);
    if (!shrink.Ready()) GTEST_SKIP() << "cannot cut a file under a reader here: " << shrink.Why();
    EXPECT_TRUE(LoadPixels(path, 3000, 2000).empty()) << "a read error fails the load";
    EXPECT_TRUE(shrink.Cut());
  }
  const auto width = reinterpret_cast<NViewLibSizeFn>(reinterpret_cast<void*>(GetProcAddress(library_, "GetWidth")));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width(), 0) << "no current picture after a failed load";
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore) << "the failed load kept a bitmap";
  // The library must recover from the read error without being unloaded.
  EXPECT_EQ(LoadPixels(good, 6, 4).size(), 24u) << "the next load works";
}

}  // namespace
