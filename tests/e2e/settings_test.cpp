// The five settings: read into the window at start-up, written back when the
// window closes.
#include "program_test.h"

namespace e2e {
namespace {

// One start in setup mode with some settings stored beforehand: what the
// window shows, and what closing it writes.
struct StartupCase {
  // Becomes the last part of the test's name through the generator at the bottom, so it must be
  // unique in the table and hold only letters and digits.
  const char* name;
  std::vector<std::pair<std::string, std::string>> stored;
  std::wstring qualityText;
  // Must not be -1, which ScrollValueOf returns when it cannot read a position.
  int scrollValue;
  bool useAsDefault;      // "Use this as Default"
  // Compared as text with each entry of kFileTypeCaptions, so it must match one of them exactly.
  // Otherwise every option would be expected clear.
  std::wstring fileType;  // the selected option's caption
  bool dontPrompt;        // "Don't prompt for overwrite"
  bool batchDefault;      // "Use as default conversion filetype"
  // Starts with the "Use this as Default" flag, the quality and the file pattern. Flags are
  // written as "0" or "1", even where the stored text was something else.
  Settings written;
};

// A row shows both the reading and the repair of a stored value: "150" is shown as 100 and written
// back as "100", and "abc" becomes "1". Flags compare as text, so " 1" and "01" leave a box clear
// although both read as the number one.
const StartupCase kStartupCases[] = {
    {"NothingStored", {}, L"85", 85, false, L"All formats", false, false, {"0", "85", kAllFormats, "0", "0"}},
    {"QualityAboveRangeShowsAsHundred",
     {{"LastQualityUsed", "150"}},
     L"100",
     100,
     false,
     L"All formats",
     false,
     false,
     {"0", "100", kAllFormats, "0", "0"}},
    {"QualityWithoutANumberShowsAsOne",
     {{"LastQualityUsed", "abc"}},
     L"1",
     1,
     false,
     L"All formats",
     false,
     false,
     {"0", "1", kAllFormats, "0", "0"}},
    {"DefaultQualityOneTicksUseThisAsDefault",
     {{"DefaultQuality", "1"}, {"LastQualityUsed", "42"}},
     L"42",
     42,
     true,
     L"All formats",
     false,
     false,
     {"1", "42", kAllFormats, "0", "0"}},
    {"StoredGifPatternSelectsGif",
     {{"LastBatchType", "*.gif"}},
     L"85",
     85,
     false,
     L"(*.gif)",
     false,
     false,
     {"0", "85", "*.gif", "0", "0"}},
    {"PatternInOtherCaseSelectsAllFormats",
     {{"LastBatchType", "*.GIF"}},
     L"85",
     85,
     false,
     L"All formats",
     false,
     false,
     {"0", "85", kAllFormats, "0", "0"}},
    {"FlagsOfExactlyOneTickTheirBoxes",
     {{"DefaultBatchType", "1"}, {"PromptBatchOverwrite", "1"}, {"LastBatchType", "*.tga"}},
     L"85",
     85,
     false,
     L"(*.tga)",
     true,
     true,
     {"0", "85", "*.tga", "1", "1"}},
    {"FlagsOtherThanExactlyOneLeaveBoxesClear",
     {{"DefaultQuality", " 1"}, {"DefaultBatchType", "01"}, {"PromptBatchOverwrite", "yes"}},
     L"85",
     85,
     false,
     L"All formats",
     false,
     false,
     {"0", "85", kAllFormats, "0", "0"}},
};

const wchar_t* const kFileTypeCaptions[] = {L"(*.bmp)", L"(*.gif)", L"(*.jpg)", L"(*.tga)",
                                            L"(*.pcx)", L"(*.rle)", L"(*.dib)", L"All formats"};

// Position of the window's only scroll bar, or -1 when there is not exactly one or it does not
// answer within five seconds. Valid qualities start at 1, so -1 fails the comparison instead of
// passing for a position.
int ScrollValueOf(HWND window) {
  std::vector<HWND> bars = FindControls(window, L"ScrollBar");
  if (bars.size() != 1) return -1;
  DWORD_PTR position = 0;
  // The program runs in another process, so a plain SendMessage could block the test for good if
  // its window hung. The return value only tells whether the call succeeded; the position arrives
  // through the last argument.
  if (!SendMessageTimeoutW(bars[0], SBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 5000, &position)) return -1;
  return static_cast<int>(position);
}

// ProgramTest already brings the gtest fixture base, so only the parameter interface is added.
// TestWithParam would bring in a second one.
class StartupSettingsTest : public ProgramTest, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupSettingsTest, WindowShowsStoredSettingsAndClosingWritesAllFive) {
  const StartupCase& c = GetParam();
  // Must come before the start, because the program reads its settings only then.
  for (const auto& [name, text] : c.stored) StoreSetting(name, text);
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);

  HWND quality = QualityBox(window);
  ASSERT_TRUE(quality) << "no single visible quality text box";
  EXPECT_EQ(Narrow(TextOf(quality)), Narrow(c.qualityText));
  EXPECT_EQ(ScrollValueOf(window), c.scrollValue);

  const std::pair<const wchar_t*, bool> boxes[] = {{L"Use this as Default", c.useAsDefault},
                                                   {L"Don't prompt for overwrite", c.dontPrompt},
                                                   {L"Use as default conversion filetype", c.batchDefault}};
  for (const auto& [caption, ticked] : boxes) {
    HWND box = Control(window, caption);
    ASSERT_TRUE(box) << Narrow(caption);
    EXPECT_EQ(CheckStateOf(box), ticked ? BST_CHECKED : BST_UNCHECKED) << Narrow(caption);
  }
  // Checks every option, not just the expected one, so a second ticked option also fails the test.
  for (const wchar_t* caption : kFileTypeCaptions) {
    HWND option = Control(window, caption);
    ASSERT_TRUE(option) << Narrow(caption);
    EXPECT_EQ(CheckStateOf(option), caption == c.fileType ? BST_CHECKED : BST_UNCHECKED) << Narrow(caption);
  }

  // The settings are written during closing, so they can be compared only once the program is
  // gone.
  ASSERT_TRUE(CloseAndWait(window));
  ExpectSettingsWritten(c.written);
}

INSTANTIATE_TEST_SUITE_P(Stored, StartupSettingsTest, ::testing::ValuesIn(kStartupCases),
                         [](const ::testing::TestParamInfo<StartupCase>& param) { return param.param.name; });

using ShutdownSettingsTest = ProgramTest;

// The way back from window to settings, with nothing stored beforehand. All values set here differ
// from those of the NothingStored row, so a setting that was not written cannot pass as a default.
TEST_F(ShutdownSettingsTest, ClosingWritesWhatTheUserSetInTheWindow) {
  HWND window = StartWithWindow(L"");
  ASSERT_TRUE(window);
  HWND quality = QualityBox(window);
  ASSERT_TRUE(quality);

  // The quality box keeps to 1 to 100, and the scroll bar follows it.
  ASSERT_TRUE(SetTextOf(quality, L"150"));
  EXPECT_EQ(Narrow(TextOf(quality)), "100");
  EXPECT_EQ(ScrollValueOf(window), 100);
  ASSERT_TRUE(SetTextOf(quality, L"42"));
  EXPECT_EQ(Narrow(TextOf(quality)), "42");
  EXPECT_EQ(ScrollValueOf(window), 42);

  // The boxes start clear, so one click each ticks them. The state is read right after its own
  // click, which ties a failure to one caption.
  for (const wchar_t* caption :
       {L"Use this as Default", L"(*.tga)", L"Don't prompt for overwrite", L"Use as default conversion filetype"}) {
    HWND control = Control(window, caption);
    ASSERT_TRUE(control) << Narrow(caption);
    ASSERT_TRUE(ClickAndWait(control, 5000)) << Narrow(caption);
    EXPECT_EQ(CheckStateOf(control), BST_CHECKED) << Narrow(caption);
  }
  // "All formats" was selected at the start; choosing "(*.tga)" must have cleared it, as the
  // options form one group.
  EXPECT_EQ(CheckStateOf(Control(window, L"All formats")), BST_UNCHECKED);

  ASSERT_TRUE(CloseAndWait(window));
  ExpectSettingsWritten({"1", "42", "*.tga", "1", "1"});
}

}  // namespace
}  // namespace e2e
