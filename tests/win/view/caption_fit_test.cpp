// Every caption of the program's window shows whole: each control's
// caption, measured in the control's own font as the system draws it,
// against the control's client area. Run by caption_prefix.sh at 96 and at
// 144 dots per inch, in Tahoma and in each face that takes its place.
#include <gtest/gtest.h>
#include <windows.h>
// These need windows.h before them.
#include <commctrl.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "runtime/win32/ports/EnvironmentWin.h"
#include "runtime/win32/ports/FileServiceWin.h"
#include "runtime/win32/ports/FolderListerWin.h"
#include "runtime/win32/ports/GdiWin.h"
#include "runtime/win32/ports/ImageLibraryWin.h"
#include "runtime/win32/ports/MessageBoxWin.h"
#include "runtime/win32/ports/RegistryWin.h"
#include "runtime/win32/view/FormView.h"

namespace {

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

int ExpectedSetting(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): the tests run no threads
  return value != nullptr ? static_cast<int>(std::strtol(value, nullptr, 10)) : -1;
}

std::string ExpectedText(const char* name) {
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): the tests run no threads
  return value != nullptr ? value : "";
}

// The face that text drawn in `font` really gets: where the face asked for
// is missing, the one that takes its place.
std::string FaceOf(HFONT font) {
  HDC screen = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return Narrow(face);
}

bool HaveDisplay() {
  wchar_t display[256] = {};
  return GetEnvironmentVariableW(L"DISPLAY", display, 256) > 0;
}

// How wide the text of a check box or option button may be, and how tall:
// the client area beside the mark, which a themed button draws at its
// part's size with six pixels after it, an unthemed one at the menu check
// mark's size with half a digit's width after it (as Wine's buttons do).
SIZE TextRoomBesideMark(HWND button, HDC dc) {
  RECT client{};
  GetClientRect(button, &client);
  int mark = 0;
  if (HTHEME theme = GetWindowTheme(button)) {
    SIZE part{13, 13};
    const bool option = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_RADIOBUTTON;
    GetThemePartSize(theme, dc, option ? BP_RADIOBUTTON : BP_CHECKBOX, 1, nullptr, TS_DRAW, &part);
    mark = part.cx + 6;
  } else {
    int digit = 0;
    GetCharWidthW(dc, L'0', L'0', &digit);
    mark = GetSystemMetrics(SM_CXMENUCHECK) + digit / 2;
  }
  return SIZE{client.right - mark, client.bottom};
}

// The pixels that a caption puts on its control as the screen shows it:
// the control drawn with its caption and without it, read back from the
// screen. A caption that its box cuts puts fewer pixels on it than on a
// roomier twin of the control (same class, styles, font). Where the
// caption lies on a face or a frame it is told by the pixels that differ;
// beside a check mark, which moves with the caption's height, by how many
// more pixels are not the background.
class CaptionInk {
 public:
  CaptionInk() {
    // On screen, for the screen's own drawing; a twin of any control fits.
    host_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 600,
                            nullptr, nullptr, nullptr, nullptr);
  }
  ~CaptionInk() { DestroyWindow(host_); }
  CaptionInk(const CaptionInk&) = delete;
  CaptionInk& operator=(const CaptionInk&) = delete;

  // The caption's pixels in the control itself; in `rightmost` the last
  // column it reaches.
  static int Shown(HWND control, int* rightmost) {
    wchar_t caption[256] = {};
    GetWindowTextW(control, caption, 256);
    RECT client{};
    GetClientRect(control, &client);
    const SIZE size{client.right, client.bottom};
    const std::vector<std::uint32_t> with = Draw(control, size);
    SetWindowTextW(control, L"");
    const std::vector<std::uint32_t> without = Draw(control, size);
    SetWindowTextW(control, caption);
    return Ink(control, with, without, size, rightmost);
  }

  // The caption's pixels in a twin of the control with this client size.
  int InTwin(HWND control, SIZE size) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    RECT outer{};
    RECT client{};
    GetWindowRect(control, &outer);
    GetClientRect(control, &client);
    const int borderX = (outer.right - outer.left) - client.right;
    const int borderY = (outer.bottom - outer.top) - client.bottom;
    const DWORD style = (static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & ~WS_DISABLED) | WS_CHILD | WS_VISIBLE;
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    wchar_t caption[256] = {};
    GetWindowTextW(control, caption, 256);
    HWND twin = CreateWindowExW(exStyle, className, caption, style, 0, 0, size.cx + borderX, size.cy + borderY, host_,
                                nullptr, nullptr, nullptr);
    if (twin == nullptr) return -1;
    SendMessageW(twin, WM_SETFONT, SendMessageW(control, WM_GETFONT, 0, 0), FALSE);
    const std::vector<std::uint32_t> with = Draw(twin, size);
    SetWindowTextW(twin, L"");
    const std::vector<std::uint32_t> without = Draw(twin, size);
    DestroyWindow(twin);
    return Ink(control, with, without, size, nullptr);
  }

 private:
  static int Ink(HWND control, const std::vector<std::uint32_t>& with, const std::vector<std::uint32_t>& without,
                 SIZE size, int* rightmost) {
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const LONG type = GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK;
    const bool besideMark =
        _wcsicmp(className, L"Button") == 0 && type != BS_GROUPBOX && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON;
    int differing = 0;
    if (rightmost != nullptr) *rightmost = -1;
    for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) {
      if (with[i] == without[i]) continue;
      ++differing;
      if (rightmost != nullptr)
        *rightmost = std::max(*rightmost, static_cast<int>(i % static_cast<std::size_t>(size.cx)));
    }
    if (besideMark) return NotBackground(with, without) - NotBackground(without, without);
    return differing;
  }

  // The window as the screen shows it: painted, then read back from its
  // own device context (Wine draws a window's text on screen otherwise
  // than into a bitmap).
  static std::vector<std::uint32_t> Draw(HWND window, SIZE size) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    std::vector<std::uint32_t> pixels;
    HDC shown = GetDC(window);
    HDC dc = CreateCompatibleDC(shown);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr && bits != nullptr) {
      const HGDIOBJ previous = SelectObject(dc, bitmap);
      BitBlt(dc, 0, 0, size.cx, size.cy, shown, 0, 0, SRCCOPY);
      GdiFlush();
      const auto* begin = static_cast<const std::uint32_t*>(bits);
      pixels.assign(begin, begin + static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
      SelectObject(dc, previous);
    }
    if (bitmap != nullptr) DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, shown);
    return pixels;
  }

  // The pixels of `picture` other than the commonest one of `plain`.
  static int NotBackground(const std::vector<std::uint32_t>& picture, const std::vector<std::uint32_t>& plain) {
    std::map<std::uint32_t, int> counts;
    for (std::uint32_t pixel : plain) ++counts[pixel];
    std::uint32_t background = 0;
    int most = -1;
    for (const auto& [pixel, count] : counts) {
      if (count > most) {
        background = pixel;
        most = count;
      }
    }
    int others = 0;
    for (std::uint32_t pixel : picture) others += pixel != background ? 1 : 0;
    return others;
  }

  HWND host_ = nullptr;
};

// The program's window, made as at start-up, before the load event
// arranges it for a mode.
class CaptionFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveDisplay()) GTEST_SKIP() << "SKIPPED: no X display for Wine's windows (run under Xvfb)";
    ASSERT_TRUE(view_.Create(form_.form, form_.Controls(), form_.TabOrder(), [] {}));
    // On screen: the captions are measured as the screen shows them.
    view_.Show();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  void TearDown() override { view_.Destroy(); }

  static int Dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
  }

  rt::win32::RegistryWin registry_;
  rt::win32::FileServiceWin files_;
  rt::win32::ImageLibraryWin library_;
  rt::win32::GdiWin gdi_;
  rt::win32::EnvironmentWin environment_;
  rt::win32::FolderListerWin folders_;
  rt::win32::FormView view_{environment_};
  rt::win32::MessageBoxWin messages_{[this] { return view_.Window(); }};
  app::Form1 form_{app::Services{registry_, messages_, files_, library_, gdi_, environment_, view_, folders_}};
};

TEST_F(CaptionFitTest, ThePrefixHasTheResolutionAndFaceAskedFor) {
  const int dpi = ExpectedSetting("DODO_EXPECTED_DPI");
  const std::string face = ExpectedText("DODO_EXPECTED_FACE");
  if (dpi < 0 || face.empty()) GTEST_SKIP() << "SKIPPED: not run by caption_prefix.sh";
  EXPECT_EQ(Dpi(), dpi) << "the prefix's LogPixels did not take";
  // Every control's font, at whatever size its caption chose.
  for (const rt::Control* control : form_.Controls()) {
    if (control == &form_.form) continue;
    const HWND window = view_.WindowOf(*control);
    ASSERT_NE(window, nullptr) << Narrow(control->Name());
    EXPECT_EQ(FaceOf(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0))), face)
        << Narrow(control->Name()) << ": the prefix offers another face than the one asked for";
  }
}

// The known case: "Use as default conversion filetype" needs three lines of
// Tahoma 8 where its laid-out 495 twips hold about two and a half.
TEST_F(CaptionFitTest, AWrappedCaptionsLinesFitItsHeight) {
  const int dpi = Dpi();
  int measured = 0;
  for (const rt::Control* control : form_.Controls()) {
    const HWND window = view_.WindowOf(*control);
    ASSERT_NE(window, nullptr) << Narrow(control->Name());
    if (control == &form_.form || (GetWindowLongW(window, GWL_STYLE) & BS_MULTILINE) == 0) continue;
    HDC dc = GetDC(window);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    const SIZE room = TextRoomBesideMark(window, dc);
    RECT lines{0, 0, room.cx, 0};
    DrawTextW(dc, control->Caption().c_str(), -1, &lines, DT_CALCRECT | DT_WORDBREAK);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    EXPECT_LE(lines.right, room.cx) << Narrow(control->Name()) << " at " << dpi << " dpi: a word is wider than the box";
    EXPECT_LE(lines.bottom, room.cy) << Narrow(control->Name()) << " \"" << Narrow(control->Caption()) << "\" at "
                                     << dpi << " dpi: its lines need " << lines.bottom << " pixels of " << room.cy;
    ++measured;
  }
  EXPECT_EQ(measured, 2) << "\"Don't prompt for overwrite\" and \"Use as default conversion filetype\" wrap";
}

TEST_F(CaptionFitTest, NoCaptionIsCutByItsBox) {
  const int dpi = Dpi();
  CaptionInk ink;
  int measured = 0;
  auto measure = [&](const rt::Control& control) {
    const HWND window = view_.WindowOf(control);
    RECT client{};
    GetClientRect(window, &client);
    int reach = 0;
    const int shown = CaptionInk::Shown(window, &reach);
    const int whole = ink.InTwin(window, SIZE{client.right + 400, client.bottom + 400});
    const std::string what =
        Narrow(control.Name()) + " \"" + Narrow(control.Caption()) + "\" at " + std::to_string(dpi) + " dpi";
    EXPECT_GT(whole, 0) << what << ": its caption draws nothing";
    EXPECT_EQ(shown, whole) << what << ": its box shows " << shown << " of its caption's " << whole << " pixels";
    // The screen draws text a pixel wider than a bitmap: a caption that
    // comes within two columns of the box's edge loses its last on screen.
    EXPECT_LT(reach, client.right - 2) << what << ": its caption runs to the box's edge (column " << reach << " of "
                                       << client.right << ")";
    ++measured;
  };
  std::vector<const rt::Control*> hidden;
  for (const rt::Control* control : form_.Controls()) {
    if (control == &form_.form || control->Caption().empty()) continue;
    ASSERT_NE(view_.WindowOf(*control), nullptr) << Narrow(control->Name());
    if (IsWindowVisible(view_.WindowOf(*control))) {
      measure(*control);
    } else {
      hidden.push_back(control);
    }
  }
  // "Convert" shows in batch mode, which hides the setup frame and
  // stretches the quality frame.
  form_.Frame2.SetVisible(false);
  form_.Frame1.SetHeight(form_.Frame3.Height());
  form_.Batch.SetVisible(true);
  for (const rt::Control* control : hidden) measure(*control);
  EXPECT_EQ(measured, 20) << "three frames, two labels, eight options, three check boxes, four buttons";
}

TEST_F(CaptionFitTest, AGrownControlKeepsItsPlaceAndWidthAndMeetsNoOther) {
  const int dpi = Dpi();
  const double twipsPerPixel = 1440.0 / dpi;
  auto pixels = [&](double twips) { return static_cast<int>(std::lround(twips / twipsPerPixel)); };
  for (const rt::Control* control : form_.Controls()) {
    if (control == &form_.form) continue;
    const HWND window = view_.WindowOf(*control);
    ASSERT_NE(window, nullptr) << Narrow(control->Name());
    RECT place{};
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
    const std::string what = Narrow(control->Name()) + " at " + std::to_string(dpi) + " dpi";
    EXPECT_EQ(place.left, pixels(control->Left())) << what;
    EXPECT_EQ(place.top, pixels(control->Top())) << what;
    EXPECT_EQ(place.right - place.left, pixels(control->Width())) << what;
    EXPECT_GE(place.bottom - place.top, pixels(control->Height())) << what;
    if (place.bottom - place.top == pixels(control->Height())) continue;
    // Grown: it runs into nothing below it in its container, and stays in it.
    RECT container{};
    GetClientRect(GetParent(window), &container);
    EXPECT_LE(place.bottom, container.bottom) << what;
    for (const rt::Control* other : form_.Controls()) {
      if (other == control || other == &form_.form || other->Container() != control->Container()) continue;
      RECT otherPlace{};
      GetWindowRect(view_.WindowOf(*other), &otherPlace);
      MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&otherPlace), 2);
      RECT overlap{};
      EXPECT_FALSE(IntersectRect(&overlap, &place, &otherPlace)) << what << " runs into " << Narrow(other->Name());
    }
  }
}

}  // namespace
