// Binding of the image library by name: where it is looked for, what the
// calls pass, and what a missing library or function gives.
#include <gtest/gtest.h>
#include <windows.h>

#include "runtime/Ansi.h"
#include "runtime/win32/ports/ImageLibraryWin.h"
#include "scratch_folder.h"

namespace {

using dodo_test::ProgramFolder;
using dodo_test::ScratchFolder;
using rt::win32::ImageLibraryWin;

std::wstring FakeLibrary() { return ProgramFolder() + L"\\fake-library-full\\NViewLib.dll"; }
std::wstring PartialLibrary() { return ProgramFolder() + L"\\fake-library-partial\\NViewLib.dll"; }

// What the stand-in was last called with.
std::string LastPath(const std::wstring& library) {
  using Function = const char*(__stdcall*)();
  HMODULE module = GetModuleHandleW(library.c_str());
  if (module == nullptr) return "(not loaded)";
  // The step through void (*)() keeps compilers from warning about a cast between unlike function
  // types.
  auto function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeLastPath")));
  return function != nullptr ? function() : "(no FakeLastPath)";
}

std::int16_t LastQuality(const std::wstring& library) {
  using Function = std::int16_t(__stdcall*)();
  HMODULE module = GetModuleHandleW(library.c_str());
  auto function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeLastQuality")));
  return function != nullptr ? function() : std::int16_t{-1};
}

TEST(ImageLibraryTest, CallsTheFourExportsWithAnsiPaths) {
  ASSERT_NE(GetFileAttributesW(FakeLibrary().c_str()), INVALID_FILE_ATTRIBUTES);
  ImageLibraryWin library({FakeLibrary()});
  const std::wstring picture = L"C:\\Pictures\\caf\u00e9 au lait.gif";
  // The calls return optionals, and an empty one equals no number, so each comparison also proves
  // that the function was found.
  EXPECT_EQ(library.NViewLibLoad(picture, 0), 0x4000);
  EXPECT_EQ(library.BoundPath(), FakeLibrary());
  EXPECT_EQ(LastPath(FakeLibrary()), rt::ToAnsi(picture));
  EXPECT_EQ(library.NViewLibLoad(picture, 1), 0x4001) << "the flag is passed on";
  EXPECT_EQ(library.GetWidth(), 321);
  EXPECT_EQ(library.GetHeight(), -7) << "16-bit results keep their sign";
  EXPECT_EQ(library.NViewLibSaveAsJPG(85, L"C:\\out\\cat.jpg"), 1);
  EXPECT_EQ(LastQuality(FakeLibrary()), 85);
  EXPECT_EQ(LastPath(FakeLibrary()), "C:\\out\\cat.jpg");
  EXPECT_EQ(library.NViewLibSaveAsJPG(13, L"C:\\out\\cat.jpg"), 0) << "a failed write is the library's zero";
}

// The picture boxes' put-off copies of the library's bitmap are taken
// before each load changes it and before the library is let go; the other
// calls leave the bitmap, and the copies, as they are.
TEST(ImageLibraryTest, PictureBoxesSettleBeforeEachLoadAndBeforeTheLibraryGoes) {
  // Only Settle is counted. The object is declared outside the inner block because the library
  // still calls it while being destroyed.
  struct Counting final : rt::win32::PictureCopies {
    std::optional<bool> CopyInto(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) override {
      return std::nullopt;
    }
    void Settle() override { ++settled; }
    int settled = 0;
  } pictures;
  {
    ImageLibraryWin library({FakeLibrary()}, &pictures);
    EXPECT_EQ(library.NViewLibLoad(L"C:\\Pictures\\a.bmp", 0), 0x4000);
    EXPECT_EQ(pictures.settled, 1);
    library.GetWidth();
    library.GetHeight();
    library.NViewLibSaveAsJPG(85, L"C:\\out\\a.jpg");
    EXPECT_EQ(pictures.settled, 1);
    library.NViewLibLoad(L"C:\\Pictures\\b.bmp", 0);
    EXPECT_EQ(pictures.settled, 2);
  }
  // Two loads and the end of the library's scope make three.
  EXPECT_EQ(pictures.settled, 3);
}

TEST(ImageLibraryTest, LoadStatusComesFromTheLibraryAndIsNothingFromAnOlderOne) {
  ImageLibraryWin library({FakeLibrary()});
  library.NViewLibLoad(L"C:\\Pictures\\cut.bmp", 0);
  EXPECT_EQ(library.NViewLibLastLoadStatus(), 1);
  // The 0 after this load shows that the status 1 of the load before it does not linger; it is a
  // real answer, unlike the empty one from the older library below.
  library.NViewLibLoad(L"C:\\Pictures\\whole.bmp", 0);
  EXPECT_EQ(library.NViewLibLastLoadStatus(), 0);

  ImageLibraryWin older({PartialLibrary()});
  EXPECT_EQ(older.NViewLibLoad(L"C:\\Pictures\\cut.bmp", 0), 0x4000);
  EXPECT_FALSE(older.NViewLibLastLoadStatus().has_value());
  ImageLibraryWin none({ProgramFolder() + L"\\no-library-here\\NViewLib.dll"});
  EXPECT_FALSE(none.NViewLibLastLoadStatus().has_value());
}

TEST(ImageLibraryTest, CandidatesAreTriedInOrder) {
  ScratchFolder folder;
  // The first path lies in a fresh folder and cannot load. The partial library also answers 321,
  // so only BoundPath tells which of the last two was taken.
  ImageLibraryWin library({folder / L"NViewLib.dll", FakeLibrary(), PartialLibrary()});
  EXPECT_EQ(library.GetWidth(), 321);
  EXPECT_EQ(library.BoundPath(), FakeLibrary());
}

TEST(ImageLibraryTest, AMissingLibraryGivesNothingAndIsLookedForAgainAtTheNextCall) {
  ScratchFolder folder;
  const std::wstring placed = folder / L"NViewLib.dll";
  ImageLibraryWin library({placed});
  EXPECT_FALSE(library.NViewLibLoad(L"a.bmp", 0).has_value());
  EXPECT_FALSE(library.GetWidth().has_value());
  EXPECT_FALSE(library.GetHeight().has_value());
  EXPECT_FALSE(library.NViewLibSaveAsJPG(85, L"a.jpg").has_value());
  EXPECT_FALSE(library.NViewLibLastLoadStatus().has_value());
  EXPECT_EQ(library.BoundPath(), L"");

  // The same object has already failed five calls by now, so binding here proves that a failure is
  // not remembered.
  ASSERT_TRUE(CopyFileW(FakeLibrary().c_str(), placed.c_str(), TRUE));
  EXPECT_EQ(library.GetWidth(), 321);
  EXPECT_EQ(library.BoundPath(), placed);
}

TEST(ImageLibraryTest, AMissingFunctionGivesNothingForThatCallOnly) {
  ImageLibraryWin library({PartialLibrary()});
  EXPECT_EQ(library.GetWidth(), 321);
  EXPECT_FALSE(library.GetHeight().has_value());
  // Still works after the failed GetHeight: one absent export does not unbind the library.
  EXPECT_EQ(library.NViewLibLoad(L"a.bmp", 0), 0x4000);
}

// A picture folder (the current folder while a verb runs) may hold a
// planted NViewLib.dll: it is never taken.
TEST(ImageLibraryTest, TheCurrentFolderIsNeverSearched) {
  ScratchFolder pictures;
  ASSERT_TRUE(CopyFileW(FakeLibrary().c_str(), (pictures / L"NViewLib.dll").c_str(), TRUE));
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(pictures.Path().c_str()));

  ScratchFolder elsewhere;
  ImageLibraryWin named({elsewhere / L"NViewLib.dll"});
  const bool namedFound = named.GetWidth().has_value();
  // Whether a default place holds a library depends on the machine, so the test only asks that the
  // planted copy was not the one bound.
  ImageLibraryWin byDefault;
  byDefault.GetWidth();
  const std::wstring defaultBound = byDefault.BoundPath();

  // Windows does not remove a folder that is a process's current one, so this is undone before the
  // scratch folder goes out of scope; the results were put in locals beforehand.
  SetCurrentDirectoryW(previous);
  EXPECT_FALSE(namedFound);
  EXPECT_NE(defaultBound, pictures / L"NViewLib.dll");
  EXPECT_EQ(GetModuleHandleW((pictures / L"NViewLib.dll").c_str()), nullptr);
}

TEST(ImageLibraryTest, DefaultPlacesAreTheProgramsFolderThenTheSystemFolder) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(rt::win32::ImageLibraryCandidates(),
            (std::vector<std::wstring>{ProgramFolder() + L"\\NViewLib.dll", std::wstring(system) + L"\\NViewLib.dll"}));
}

TEST(ImageLibraryTest, APathWithAZeroInsideNeverReachesTheLibrary) {
  ImageLibraryWin library({FakeLibrary()});
  library.NViewLibLoad(L"first.bmp", 0);
  EXPECT_EQ(library.NViewLibSaveAsJPG(85, std::wstring(L"C:\\a.jpg\0.exe", 13)), 0);
  EXPECT_EQ(LastPath(FakeLibrary()), "first.bmp");
}

}  // namespace
