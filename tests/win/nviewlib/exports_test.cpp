// NViewLib.dll through its exports, bound by name with LoadLibrary and
// GetProcAddress as the program binds it, under Wine's real GDI and files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "shrink_on_read.h"
#include "unix_side.h"
#include "win32/NViewLib.h"

namespace {

std::wstring ModuleFolder() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/"));
}

// The ANSI form of a wide path, as the program passes it; empty when the
// active code page cannot spell it.
std::string Ansi(const std::wstring& wide) {
  BOOL lossy = FALSE;
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, GetACP() == CP_UTF8 ? nullptr : &lossy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text.data(), length, nullptr,
                      GetACP() == CP_UTF8 ? nullptr : &lossy);
  if (lossy) return {};
  text.resize(static_cast<std::size_t>(length) - 1);
  return text;
}

std::vector<char> ReadAll(const std::wstring& path) {
  std::vector<char> bytes;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(file);
  return bytes;
}

bool WriteAll(const std::wstring& path, const void* data, std::size_t size) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(file);
  return ok && written == size;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// The test picture's colour at (x, y): distinct along both axes, so that a
// flipped, mirrored or channel-swapped picture shows.
COLORREF PatternColour(int x, int y, int width, int height) {
  return RGB(x * 255 / (width - 1), y * 255 / (height - 1), 255 - x * 255 / (width - 1));
}

// A bottom-up 24-bit Windows bitmap file of the pattern, as Paint writes it.
std::vector<std::uint8_t> PatternBmp(int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  const std::uint32_t pixels = static_cast<std::uint32_t>(stride * height);
  std::vector<std::uint8_t> file(14 + 40 + pixels, 0);
  auto put16 = [&](std::size_t at, std::uint32_t v) {
    file[at] = static_cast<std::uint8_t>(v);
    file[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, pixels);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &file[54 + static_cast<std::size_t>(height - 1 - y) * stride];
    for (int x = 0; x < width; ++x) {
      const COLORREF c = PatternColour(x, y, width, height);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
  }
  return file;
}

int ChannelDistance(COLORREF a, COLORREF b) {
  const int dr = std::abs(GetRValue(a) - GetRValue(b));
  const int dg = std::abs(GetGValue(a) - GetGValue(b));
  const int db = std::abs(GetBValue(a) - GetBValue(b));
  return std::max(dr, std::max(dg, db));
}

class NViewLibExports : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryW((ModuleFolder() + L"\\NViewLib.dll").c_str());
    ASSERT_NE(library_, nullptr) << "NViewLib.dll beside the test, error " << GetLastError();
    load_ = Bind<NViewLibLoadFn>("NViewLibLoad");
    width_ = Bind<NViewLibSizeFn>("GetWidth");
    height_ = Bind<NViewLibSizeFn>("GetHeight");
    save_ = Bind<NViewLibSaveAsJpgFn>("NViewLibSaveAsJPG");
    lastLoad_ = Bind<NViewLibLastLoadStatusFn>("NViewLibLastLoadStatus");
    lastSave_ = Bind<NViewLibLastSaveStatusFn>("NViewLibLastSaveStatus");
    ASSERT_TRUE(load_ && width_ && height_ && save_ && lastLoad_ && lastSave_)
        << "an export is missing under its plain name";

    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::wstring(temp) + L"nviewlib-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::wstring(info->name(), info->name() + std::strlen(info->name()));
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }

  void TearDown() override {
    if (library_) FreeLibrary(library_);
    for (const std::wstring& name : FolderEntries(folder_)) DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // GetProcAddress's generic pointer, through void* as the type it is.
  template <typename Function>
  Function Bind(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library_, name)));
  }

  std::wstring In(const std::wstring& name) const { return folder_ + L"\\" + name; }

  std::wstring WritePattern(const std::wstring& name, int width, int height) {
    const std::vector<std::uint8_t> bmp = PatternBmp(width, height);
    const std::wstring path = In(name);
    EXPECT_TRUE(WriteAll(path, bmp.data(), bmp.size()));
    return path;
  }

  std::int32_t Load(const std::wstring& path) { return load_(Ansi(path).c_str(), 0); }
  std::int16_t Save(int quality, const std::wstring& path) {
    return save_(static_cast<std::int16_t>(quality), Ansi(path).c_str());
  }

  HMODULE library_ = nullptr;
  NViewLibLoadFn load_ = nullptr;
  NViewLibSizeFn width_ = nullptr;
  NViewLibSizeFn height_ = nullptr;
  NViewLibSaveAsJpgFn save_ = nullptr;
  NViewLibLastLoadStatusFn lastLoad_ = nullptr;
  NViewLibLastSaveStatusFn lastSave_ = nullptr;
  std::wstring folder_;
};

// Each pixel of a bitmap handle, read through a memory DC as the program's
// preview reads it.
std::vector<COLORREF> PixelsThroughDc(HBITMAP bitmap, int width, int height) {
  std::vector<COLORREF> pixels;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (old != nullptr) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
  }
  DeleteDC(dc);
  return pixels;
}

TEST_F(NViewLibExports, LoadGivesATopDownDibSectionOfThePictureAndItsSize) {
  const int width = 7, height = 5;
  const std::int32_t handle = Load(WritePattern(L"pattern.bmp", width, height));
  ASSERT_NE(handle, 0);
  EXPECT_EQ(width_(), width);
  EXPECT_EQ(height_(), height);

  auto* const bitmap = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(handle));
  ASSERT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  DIBSECTION dib{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof dib, &dib), static_cast<int>(sizeof dib)) << "not a DIB section";
  EXPECT_EQ(dib.dsBm.bmWidth, width);
  EXPECT_EQ(dib.dsBm.bmHeight, height);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
  // The bits themselves run top row first, as the decoders write them.
  ASSERT_NE(dib.dsBm.bmBits, nullptr);
  const auto* topRow = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  for (int x = 0; x < width; ++x) {
    const COLORREF c = PatternColour(x, 0, width, height);
    EXPECT_EQ(RGB(topRow[x * 3 + 2], topRow[x * 3 + 1], topRow[x * 3]), c) << "bits of the top row at " << x;
  }

  const std::vector<COLORREF> pixels = PixelsThroughDc(bitmap, width, height);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height)) << "the bitmap cannot be selected into a DC";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(pixels[y * width + x], PatternColour(x, y, width, height)) << "at " << x << "," << y;
}

TEST_F(NViewLibExports, SaveWritesAJpegThatLoadsBackAsThePicture) {
  const int width = 40, height = 24;
  ASSERT_NE(Load(WritePattern(L"pattern.bmp", width, height)), 0);
  const std::wstring jpeg = In(L"pattern.jpg");
  ASSERT_NE(Save(95, jpeg), 0);

  const std::vector<char> bytes = ReadAll(jpeg);
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 2]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 1]), 0xD9) << "the JPEG is complete";

  const std::int32_t handle = Load(jpeg);
  ASSERT_NE(handle, 0) << "the written JPEG loads";
  EXPECT_EQ(width_(), width);
  EXPECT_EQ(height_(), height);
  const std::vector<COLORREF> pixels =
      PixelsThroughDc(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(handle)), width, height);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
  int worst = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      worst = std::max(worst, ChannelDistance(pixels[y * width + x], PatternColour(x, y, width, height)));
  EXPECT_LE(worst, 12) << "quality 95 keeps a smooth gradient close";
}

TEST_F(NViewLibExports, SaveReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  ASSERT_NE(Load(WritePattern(L"pattern.bmp", 16, 16)), 0);
  const std::wstring jpeg = In(L"out.jpg");
  const char old[] = "an older file of some length";
  ASSERT_TRUE(WriteAll(jpeg, old, sizeof old));
  ASSERT_NE(Save(85, jpeg), 0);
  const std::vector<char> bytes = ReadAll(jpeg);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
  std::vector<std::wstring> entries = FolderEntries(folder_);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"out.jpg", L"pattern.bmp"}));
}

TEST_F(NViewLibExports, FailedLoadLeavesNoCurrentPicture) {
  ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
  ASSERT_EQ(width_(), 8);

  const char junk[] = "this is no picture of any kind, just text in a file";
  const std::wstring bad = In(L"bad.bmp");
  ASSERT_TRUE(WriteAll(bad, junk, sizeof junk));
  EXPECT_EQ(Load(bad), 0);
  EXPECT_EQ(width_(), 0);
  EXPECT_EQ(height_(), 0);
  const std::wstring jpeg = In(L"bad.jpg");
  EXPECT_EQ(Save(85, jpeg), 0) << "the earlier picture must not be saved under this name";
  EXPECT_FALSE(Exists(jpeg));
}

TEST_F(NViewLibExports, MissingFileAndNullPathFailCleanly) {
  ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
  EXPECT_EQ(Load(In(L"no such file.bmp")), 0);
  EXPECT_EQ(width_(), 0);
  EXPECT_EQ(load_(nullptr, 0), 0);
  EXPECT_EQ(save_(85, nullptr), 0);
  EXPECT_EQ(Save(85, In(L"nothing.jpg")), 0);
  EXPECT_FALSE(Exists(In(L"nothing.jpg")));
}

// The pattern bitmap with one header field changed.
std::vector<std::uint8_t> PatternBmpWith(int width, int height, std::size_t at, std::uint32_t value, int bytes) {
  std::vector<std::uint8_t> file = PatternBmp(width, height);
  for (int i = 0; i < bytes; ++i) file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
  return file;
}

// The pattern bitmap without its top row: the file ends before the picture does.
std::vector<std::uint8_t> CutPatternBmp(int width, int height) {
  std::vector<std::uint8_t> file = PatternBmp(width, height);
  file.resize(file.size() - static_cast<std::size_t>((width * 3 + 3) & ~3));
  return file;
}

TEST_F(NViewLibExports, LastLoadStatusSaysHowEachLoadEnded) {
  EXPECT_EQ(lastLoad_(), 10) << "no load yet";
  // (Left by an earlier run whose process had the same id, perhaps: the
  // fixture removes files only.)
  ASSERT_TRUE(CreateDirectoryW(In(L"a folder").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string text = "this is no picture of any kind, just text in a file";
  const struct {
    const wchar_t* name;
    std::vector<std::uint8_t> bytes;  // none: not written
    bool write;
    std::int16_t status;
  } cases[] = {
      {L"good.bmp", PatternBmp(8, 8), true, 0},
      {L"cut.bmp", CutPatternBmp(8, 8), true, 1},
      {L"missing.bmp", {}, false, 2},
      {L"no folder\\a.bmp", {}, false, 2},
      {L"a folder", {}, false, 2},
      {L"empty.bmp", {}, true, 4},
      {L"many pixels.bmp", PatternBmpWith(8, 8, 18, 12001, 4), true, 5},  // 12001 x 10000 below
      {L"too wide.bmp", PatternBmpWith(8, 8, 18, 40000, 4), true, 6},
      {L"sixty-four bits.bmp", PatternBmpWith(8, 8, 28, 64, 2), true, 7},
      {L"text.bmp", std::vector<std::uint8_t>(text.begin(), text.end()), true, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.name)));
    std::vector<std::uint8_t> bytes = c.bytes;
    if (c.status == 5) {
      for (int i = 0; i < 4; ++i) bytes[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(10000 >> (8 * i));
    }
    if (c.write) {
      ASSERT_TRUE(WriteAll(In(c.name), bytes.data(), bytes.size()));
    }
    const std::int32_t handle = Load(In(c.name));
    EXPECT_EQ(lastLoad_(), c.status);
    EXPECT_EQ(handle != 0, c.status <= 1) << "a picture only when it loaded, completely or not";
    EXPECT_EQ(width_() != 0, c.status <= 1);
  }

  // A file another program opened without sharing.
  const std::wstring held = WritePattern(L"held.bmp", 8, 8);
  const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Load(held), 0);
  EXPECT_EQ(lastLoad_(), 3);
  CloseHandle(holder);

  // No path at all is no file name.
  EXPECT_EQ(load_(nullptr, 0), 0);
  EXPECT_EQ(lastLoad_(), 2);
  EXPECT_EQ(load_("", 0), 0);
  EXPECT_EQ(lastLoad_(), 2);
  RemoveDirectoryW(In(L"a folder").c_str());
}

// A device, a console or a pipe is refused at once, unread (11): a serial
// port's read never ends, and a FIFO's waits for a writer that never comes.
TEST_F(NViewLibExports, DevicesAndPipesAreRefusedUnread) {
  std::vector<std::wstring> paths = {L"con",          L"NUL",          L"nul.gif",    L"COM1",
                                     In(L"com1.bmp"), In(L"lpt1.bmp"), L"\\\\.\\COM1"};
  const std::wstring fifo = In(L"pipe.bmp");
  if (wintest::MakeFifo(fifo)) paths.push_back(fifo);
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(::testing::PrintToString(path));
    ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
    EXPECT_EQ(Load(path), 0);
    EXPECT_EQ(lastLoad_(), 11);
    EXPECT_EQ(width_(), 0);
  }
  DeleteFileW(fifo.c_str());
  if (paths.back() != fifo) GTEST_SKIP() << "no FIFO could be made here; the device names held";
}

TEST_F(NViewLibExports, LastLoadStatusSaysAReadErrorAndSavesDoNotChangeIt) {
  ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
  ASSERT_NE(Save(85, In(L"good.jpg")), 0);
  EXPECT_EQ(lastLoad_(), 0) << "a save is no load";

  const std::wstring cut = WritePattern(L"cut while read.bmp", 1000, 1000);
  {
    wintest::ShrinkOnRead shrink(cut, 1000);
    if (!shrink.Ready()) GTEST_SKIP() << "cannot cut a file under a reader here: " << shrink.Why();
    EXPECT_EQ(Load(cut), 0);
    EXPECT_TRUE(shrink.Cut());
  }
  EXPECT_EQ(lastLoad_(), 9);
  EXPECT_EQ(Save(85, In(L"cut.jpg")), 0);
  EXPECT_EQ(lastLoad_(), 9);
}

TEST_F(NViewLibExports, TheFirstSaveIntoAFolderRemovesWhatKilledSavesLeft) {
  // Left by a killed save: the start of a JPEG file, and nobody has it open.
  const std::string orphan = "\xFF\xD8\xFF\xE0" + std::string(40000, 'o');
  ASSERT_TRUE(WriteAll(In(L"~nvl31337-0.tmp"), orphan.data(), orphan.size()));
  ASSERT_TRUE(WriteAll(In(L"~nvl31340-0.tmp"), "", 0));  // killed before its first write
  // A save running in another instance holds its temporary file without sharing.
  ASSERT_TRUE(WriteAll(In(L"~nvl31338-0.tmp"), orphan.data(), 13));
  const HANDLE running =
      CreateFileW(In(L"~nvl31338-0.tmp").c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  // Another program holds a file of our name open, sharing everything.
  ASSERT_TRUE(WriteAll(In(L"~nvl7-1.tmp"), orphan.data(), orphan.size()));
  const HANDLE sharing =
      CreateFileW(In(L"~nvl7-1.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
  // The user's own files: one that merely has such a name, one of another name.
  ASSERT_TRUE(WriteAll(In(L"~nvl2024-12.tmp"), "notes of 2024", 13));
  ASSERT_TRUE(WriteAll(In(L"holiday.tmp"), "the user's", 10));
  // A link of our name (Wine does not report a Unix one as a reparse point)
  // to a file in another folder, even one that begins as a JPEG does.
  const std::wstring outside = folder_ + L"-outside";
  ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::wstring thesis = outside + L"\\thesis.odt";
  ASSERT_TRUE(WriteAll(thesis, orphan.data(), orphan.size()));
  const bool linked = wintest::MakeUnixSymlink(thesis, In(L"~nvl8-1.tmp"));

  ASSERT_NE(Load(WritePattern(L"in.bmp", 8, 8)), 0);
  ASSERT_NE(Save(85, In(L"out.jpg")), 0);
  std::vector<std::wstring> entries = FolderEntries(folder_);
  std::sort(entries.begin(), entries.end());
  std::vector<std::wstring> expected{L"holiday.tmp",     L"in.bmp",          L"out.jpg",
                                     L"~nvl2024-12.tmp", L"~nvl31338-0.tmp", L"~nvl7-1.tmp"};
  if (linked) expected.emplace_back(L"~nvl8-1.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entries, expected);
  const std::string notes = "notes of 2024";
  EXPECT_EQ(ReadAll(In(L"~nvl2024-12.tmp")), std::vector<char>(notes.begin(), notes.end()));
  EXPECT_EQ(ReadAll(thesis).size(), orphan.size()) << "the link's target must keep its bytes";
  CloseHandle(running);
  CloseHandle(sharing);
  DeleteFileW(In(L"~nvl8-1.tmp").c_str());
  DeleteFileW(thesis.c_str());
  RemoveDirectoryW(outside.c_str());
  if (!linked) GTEST_SKIP() << "no Unix symbolic link could be made here; the rest held";
}

TEST_F(NViewLibExports, SaveIntoAMissingFolderFailsAndWritesNothing) {
  ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
  EXPECT_EQ(Save(85, In(L"missing\\out.jpg")), 0);
  EXPECT_EQ(lastSave_(), 7);
  EXPECT_FALSE(Exists(In(L"missing")));
}

// Each failed save says why, and the old file keeps its bytes: 2 when a
// viewer holds it (open without delete sharing), 3 when a folder has its
// name; 1 with no picture; 0 once written.
TEST_F(NViewLibExports, LastSaveStatusNamesTheCause) {
  EXPECT_EQ(lastSave_(), 9) << "no save yet";
  ASSERT_NE(Load(WritePattern(L"good.bmp", 8, 8)), 0);
  const std::wstring viewed = In(L"viewed.jpg");
  ASSERT_TRUE(WriteAll(viewed, "old picture", 11));
  const HANDLE viewer = CreateFileW(viewed.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Save(85, viewed), 0);
  EXPECT_EQ(lastSave_(), 2);
  CloseHandle(viewer);
  EXPECT_EQ(ReadAll(viewed).size(), 11u);

  ASSERT_TRUE(CreateDirectoryW(In(L"folder.jpg").c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Save(85, In(L"folder.jpg")), 0);
  EXPECT_EQ(lastSave_(), 3);
  RemoveDirectoryW(In(L"folder.jpg").c_str());

  EXPECT_EQ(lastLoad_(), 0) << "a save is no load";
  ASSERT_NE(Save(85, viewed), 0);
  EXPECT_EQ(lastSave_(), 0);
  EXPECT_EQ(Load(In(L"missing.bmp")), 0);
  EXPECT_EQ(lastSave_(), 0) << "a load is no save";
  EXPECT_EQ(Save(85, In(L"nothing.jpg")), 0);
  EXPECT_EQ(lastSave_(), 1);
  EXPECT_FALSE(Exists(In(L"folder.jpg")) || Exists(In(L"nothing.jpg")));
}

TEST_F(NViewLibExports, PathsOutsideAsciiReachTheFile) {
  const std::wstring name = L"caf\u00e9 \u00fcber.bmp";
  const std::wstring path = WritePattern(name, 6, 4);
  if (Ansi(path).empty()) GTEST_SKIP() << "the active code page " << GetACP() << " cannot spell the name";
  ASSERT_NE(Load(path), 0);
  EXPECT_EQ(width_(), 6);
  const std::wstring jpeg = In(L"caf\u00e9 \u00fcber.jpg");
  ASSERT_NE(Save(85, jpeg), 0);
  EXPECT_TRUE(Exists(jpeg)) << "written under its wide name";
}

TEST_F(NViewLibExports, SaveIntoReadOnlyFolderLeavesTheOldFileIntact) {
  const std::wstring readonly = ModuleFolder() + L"\\readonly";
  const std::wstring target = readonly + L"\\old.jpg";
  const std::vector<char> before = ReadAll(target);
  ASSERT_FALSE(before.empty()) << "the fixture's old.jpg is missing (nviewlib_readonly_mount)";
  const std::wstring probe = readonly + L"\\probe.tmp";
  if (WriteAll(probe, "x", 1)) {
    DeleteFileW(probe.c_str());
    GTEST_SKIP() << "SKIPPED: the folder is writable; the read-only bind mount was refused";
  }

  ASSERT_NE(Load(WritePattern(L"good.bmp", 16, 16)), 0);
  EXPECT_EQ(Save(85, target), 0);
  EXPECT_EQ(lastSave_(), 5) << "access denied";
  EXPECT_EQ(ReadAll(target), before);
  EXPECT_EQ(FolderEntries(readonly), std::vector<std::wstring>{L"old.jpg"});
}

TEST_F(NViewLibExports, EachLoadReleasesThePreviousBitmap) {
  const std::wstring path = WritePattern(L"pattern.bmp", 32, 32);
  const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  auto* previous = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(Load(path)));
  ASSERT_NE(previous, nullptr);
  for (int i = 0; i < 300; ++i) {
    auto* next = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(Load(path)));
    ASSERT_NE(next, nullptr);
    if (next != previous) {
      ASSERT_EQ(GetObjectType(previous), 0u) << "load " << i << " left the previous bitmap alive";
    }
    previous = next;
  }
  const DWORD gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdiBefore == 0 && gdiAfter == 0) {
    // Wine's GetGuiResources counts nothing; the deleted-handle check above
    // stands in for the count.
    std::printf("GetGuiResources reports no GDI objects here; checked each released bitmap instead\n");
  } else {
    EXPECT_LE(gdiAfter, gdiBefore + 1) << "300 loads hold one bitmap at most";
  }
  EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_BITMAP));
  FreeLibrary(library_);
  library_ = nullptr;
  EXPECT_EQ(GetObjectType(previous), 0u) << "unloading the library releases the current bitmap";
}

// Every kind of picture, under each of its names, loads through the exports
// with its size and its pixels where they belong, and saves as a JPEG that
// loads back at the same size.
TEST_F(NViewLibExports, EveryKindLoadsAndSaves) {
  const struct {
    const wchar_t* name;
    nvtest::Bytes bytes;
    int width, height;
  } cases[] = {
      {L"a.bmp", nvtest::Bmp(5, 3), 5, 3}, {L"a.dib", nvtest::Bmp(3, 6), 3, 6}, {L"a.rle", nvtest::BmpRle8(7, 2), 7, 2},
      {L"a.gif", nvtest::Gif1x1(), 1, 1},  {L"a.tga", nvtest::Tga(4, 4), 4, 4}, {L"a.pcx", nvtest::Pcx(5, 2), 5, 2},
  };
  for (const auto& c : cases) {
    const std::wstring path = In(c.name);
    ASSERT_TRUE(WriteAll(path, c.bytes.data(), c.bytes.size()));
    const std::int32_t handle = Load(path);
    ASSERT_NE(handle, 0) << Ansi(path);
    EXPECT_EQ(width_(), c.width) << Ansi(path);
    EXPECT_EQ(height_(), c.height) << Ansi(path);
    const std::vector<COLORREF> pixels =
        PixelsThroughDc(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(handle)), c.width, c.height);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(c.width * c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const nvtest::Bgr want = nvtest::Expected(x, y);
        EXPECT_EQ(pixels[y * c.width + x], RGB(want.r, want.g, want.b)) << Ansi(path) << " at " << x << "," << y;
      }

    const std::wstring jpeg = path + L".jpg";
    ASSERT_NE(Save(90, jpeg), 0) << Ansi(path);
    ASSERT_NE(Load(jpeg), 0) << "the JPEG of " << Ansi(path);
    EXPECT_EQ(width_(), c.width);
    EXPECT_EQ(height_(), c.height);
  }
}

TEST_F(NViewLibExports, JpegLoadsAndResavesAtTheSameSize) {
  ASSERT_NE(Load(WritePattern(L"pattern.bmp", 30, 20)), 0);
  ASSERT_NE(Save(75, In(L"first.jpg")), 0);
  ASSERT_NE(Load(In(L"first.jpg")), 0);
  ASSERT_NE(Save(60, In(L"second.jpg")), 0);
  ASSERT_NE(Load(In(L"second.jpg")), 0);
  EXPECT_EQ(width_(), 30);
  EXPECT_EQ(height_(), 20);
}

}  // namespace

// The bitmap of a picture is reused for the next picture of its size: what
// the next load gives must be that picture alone, also where the file leaves
// pixels out (white), never the earlier picture showing through.
// A caller that deletes the bitmap a load handed out: the library never
// writes into it again (the next load of the same size makes a new one) nor
// reads it (a save of it fails as with no picture), and never deletes it twice.
TEST_F(NViewLibExports, ABitmapTheCallerDeletedIsNeverUsedAgain) {
  const int width = 300, height = 200;
  const std::wstring path = WritePattern(L"pattern.bmp", width, height);
  auto* first = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(Load(path)));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(DeleteObject(first));
  auto* second = reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(Load(path)));
  ASSERT_NE(second, nullptr);
  const std::vector<COLORREF> pixels = PixelsThroughDc(second, width, height);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
  EXPECT_LE(ChannelDistance(pixels[0], PatternColour(0, 0, width, height)), 0);
  EXPECT_LE(ChannelDistance(pixels.back(), PatternColour(width - 1, height - 1, width, height)), 0);

  ASSERT_TRUE(DeleteObject(second));
  EXPECT_EQ(Save(85, In(L"gone.jpg")), 0);
  EXPECT_EQ(lastSave_(), 1) << "a picture whose bitmap is gone is no picture";
  EXPECT_FALSE(Exists(In(L"gone.jpg")));
  ASSERT_NE(Load(path), 0);
  ASSERT_NE(Save(85, In(L"back.jpg")), 0);
}

// A caller may unload the library as soon as a save returns: the pool's
// threads that coded its strips must not still be running its code then.
// (The unmapping races with a thread's last instructions, so a fault shows
// only now and then; many rounds give it the chance.)
TEST_F(NViewLibExports, TheLibraryCanBeUnloadedRightAfterASave) {
  const std::wstring path = WritePattern(L"pattern.bmp", 1600, 1200);
  const std::wstring dll = ModuleFolder() + L"\\NViewLib.dll";
  FreeLibrary(library_);
  library_ = nullptr;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const HMODULE module = LoadLibraryW(dll.c_str());
    ASSERT_NE(module, nullptr);
    const auto load = reinterpret_cast<NViewLibLoadFn>(reinterpret_cast<void*>(GetProcAddress(module, "NViewLibLoad")));
    const auto save =
        reinterpret_cast<NViewLibSaveAsJpgFn>(reinterpret_cast<void*>(GetProcAddress(module, "NViewLibSaveAsJPG")));
    ASSERT_TRUE(load && save);
    ASSERT_NE(load(Ansi(path).c_str(), 0), 0);
    ASSERT_NE(save(85, Ansi(In(L"out.jpg")).c_str()), 0);
    FreeLibrary(module);
  }
  library_ = LoadLibraryW(dll.c_str());
}

// A bitmap file of the pattern at its full size, written a row at a time so
// that the test holds no copy of it beside the library's.
bool WriteLargePatternBmp(const std::wstring& path, int width, int height) {
  std::vector<std::uint8_t> header = PatternBmp(2, 2);
  header.resize(54);
  const int stride = (width * 3 + 3) & ~3;
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(2, static_cast<std::uint32_t>(54 + std::uint64_t{static_cast<std::uint32_t>(stride)} * height));
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put32(34, static_cast<std::uint32_t>(std::uint64_t{static_cast<std::uint32_t>(stride)} * height));
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, header.data(), 54, &written, nullptr) && written == 54;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
  for (int y = height - 1; ok && y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = PatternColour(x, y, width, height);
      row[static_cast<std::size_t>(x) * 3] = GetBValue(c);
      row[static_cast<std::size_t>(x) * 3 + 1] = GetGValue(c);
      row[static_cast<std::size_t>(x) * 3 + 2] = GetRValue(c);
    }
    ok = WriteFile(file, row.data(), static_cast<DWORD>(stride), &written, nullptr) && written == row.size();
  }
  CloseHandle(file);
  return ok;
}

// The library's own limit, 120 megapixels, holds in a 32-bit process at
// every quality: quality 100 codes full-resolution chroma and keeps every
// coefficient of the picture for the optimised tables, three times the
// picture's own size. A smaller picture after it still loads and saves.
TEST_F(NViewLibExports, APictureAtThePixelLimitSavesAtQualityHundred) {
  const int width = 12000, height = 10000;
  const std::wstring path = In(L"limit.bmp");
  ASSERT_TRUE(WriteLargePatternBmp(path, width, height));
  ASSERT_NE(Load(path), 0) << "load status " << lastLoad_();
  DeleteFileW(path.c_str());  // the disk is shared: the JPEG alone from here
  const std::wstring jpeg = In(L"limit.jpg");
  for (const int quality : {100, 95}) {
    SCOPED_TRACE(quality);
    EXPECT_NE(Save(quality, jpeg), 0) << "save status " << lastSave_();
    EXPECT_EQ(lastSave_(), 0);
  }
  ASSERT_NE(Load(jpeg), 0) << "load status " << lastLoad_();
  EXPECT_EQ(width_(), width);
  EXPECT_EQ(height_(), height);
  DeleteFileW(jpeg.c_str());
  ASSERT_NE(Load(WritePattern(L"small.bmp", 640, 480)), 0) << "load status " << lastLoad_();
  EXPECT_NE(Save(90, In(L"small.jpg")), 0) << "save status " << lastSave_();
}

TEST_F(NViewLibExports, ABitmapReusedForAPictureOfTheSameSizeHoldsOnlyThatPicture) {
  const int width = 16, height = 16;
  ASSERT_NE(Load(WritePattern(L"first.bmp", width, height)), 0);
  // A run-length bitmap of the same size that paints its bottom row red and
  // ends there: the rest is white.
  constexpr std::size_t kRunsAt = 14 + 40 + 2 * 4;
  const std::uint8_t runs[] = {static_cast<std::uint8_t>(width), 1, 0, 1};  // one run, end of bitmap
  std::vector<std::uint8_t> rle(kRunsAt + sizeof runs, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) rle[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  for (std::size_t i = 0; i < sizeof runs; ++i) rle[kRunsAt + i] = runs[i];
  rle[0] = 'B';
  rle[1] = 'M';
  put32(2, static_cast<std::uint32_t>(rle.size()));
  put32(10, kRunsAt);
  put32(14, 40);
  put32(18, width);
  put32(22, height);
  rle[26] = 1;   // planes
  rle[28] = 8;   // bits per pixel
  put32(30, 1);  // BI_RLE8
  put32(34, sizeof runs);
  put32(46, 2);               // colours used
  put32(54 + 4, 0x00FF0000);  // palette entry 1: red (B, G, R, 0)
  const std::wstring rlePath = In(L"second.bmp");
  ASSERT_TRUE(WriteAll(rlePath, rle.data(), rle.size()));
  const auto second = Load(rlePath);
  ASSERT_NE(second, 0);
  const std::vector<COLORREF> pixels =
      PixelsThroughDc(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(second)), width, height);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF expected = y == height - 1 ? RGB(255, 0, 0) : RGB(255, 255, 255);
      ASSERT_EQ(pixels[static_cast<std::size_t>(y * width + x)], expected) << "at " << x << "," << y;
    }
  }
  // A picture of another size gets a bitmap of its own size.
  const auto third = Load(WritePattern(L"third.bmp", 9, 3));
  ASSERT_NE(third, 0);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(reinterpret_cast<HBITMAP>(static_cast<std::intptr_t>(third)), sizeof info, &info),
            static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 9);
  EXPECT_EQ(info.bmHeight, 3);
}
