// WritesSameAs called directly: a listed JPEG is taken for its source's own
// earlier output only when the picture, loaded whole, gives its bytes
// exactly; the trial never stays on disk.
#include <gtest/gtest.h>

#include <string>

#include "conversion/EarlierOutput.h"
#include "fakes.h"

namespace {

using conversion::LoadedPicture;
using conversion::LoadOutcome;

const std::wstring kSource = L"C:\\p\\a.bmp";
const std::wstring kListed = L"C:\\p\\a.jpg";

TEST(EarlierOutput, OnlyTheSameBytesFromAWholePicture) {
  struct Case {
    const char* name = nullptr;
    LoadedPicture picture;
    const wchar_t* quality = nullptr;  // of the trial; the listed file was written at 85
    bool same = false;
  };
  const Case cases[] = {
      {"whole, same quality", {kSource, LoadOutcome::Loaded, 0}, L"85", true},
      {"an older library, same quality", {kSource, LoadOutcome::Loaded, std::nullopt}, L"85", true},
      {"another quality", {kSource, LoadOutcome::Loaded, 0}, L"84", false},
      {"incomplete", {kSource, LoadOutcome::Loaded, 1}, L"85", false},
      {"not loaded", {kSource, LoadOutcome::NotLoaded, 8}, L"85", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakeFiles files;
    fakes::FakeLibrary library;
    fakes::FakeSurface surface;
    library.files = &files;
    surface.files = &files;
    rt::PictureBox picture{L"Picture1", nullptr, {0, 0, 1560, 810}, 2};
    picture.SetSurface(&surface);
    library.pictures[kSource] = {10, 10};
    library.NViewLibLoad(kSource, 0);
    ASSERT_TRUE(library.NViewLibSaveAsJPG(85, kListed).value_or(0) != 0);

    EXPECT_EQ(conversion::WritesSameAs(c.picture, kListed, c.quality, picture, {library, files}), c.same);
    for (const auto& [path, length] : files.files) {
      EXPECT_TRUE(path == kListed) << "left behind: " << testing::PrintToString(path);
    }
  }
}

}  // namespace
