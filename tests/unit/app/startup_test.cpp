// Start-up: the five settings into the controls, the mode's arrangement;
// shutdown: the five settings back out.
#include <gtest/gtest.h>

#include "form_fixture.h"

namespace {

using fakes::FormFixture;
// Serves as both a narrow registry value and, widened character by character, the pattern the file
// list must show; that widening holds only while the text is plain ASCII.
const char kAll[] = "*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle";

// There is no SetUp here: each test fills the stores first and then calls MakeForm and Load,
// because Load is what reads the settings.
class Startup : public FormFixture {};

TEST_F(Startup, NoSettingsLeavesTheLaidOutState) {
  MakeForm();
  EXPECT_FALSE(Load());
  EXPECT_EQ(form->txtQ.Text(), L"85");
  EXPECT_EQ(form->HScroll1.Value(), 85);
  EXPECT_TRUE(form->oAll.Value());
  EXPECT_EQ(form->File1.Pattern(), L"*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle");
  EXPECT_EQ(form->Check1.Value(), 0);
  EXPECT_EQ(form->bDefault.Value(), 0);
  EXPECT_EQ(form->bPrompt.Value(), 0);
  EXPECT_EQ(registry.OpenHandles(), 0u);  // no key handle outlives a call
}

// The stored text is compared whole, neither trimmed nor parsed as a number, so "01" and "1 "
// leave all three boxes unticked.
TEST_F(Startup, FlagsTickOnlyOnExactlyOne) {
  const std::pair<const char*, int> cases[] = {{"1", 1},   {" 1", 0}, {"1 ", 0}, {"01", 0},
                                               {"yes", 0}, {"", 0},   {"0", 0}};
  for (const auto& [stored, ticked] : cases) {
    // Starts each case from an empty registry, so the three values stored below are the only ones
    // Load can find.
    registry = {};
    StoreSetting("DefaultQuality", stored);
    StoreSetting("DefaultBatchType", stored);
    StoreSetting("PromptBatchOverwrite", stored);
    MakeForm();
    Load();
    EXPECT_EQ(form->Check1.Value(), ticked) << '"' << stored << '"';
    EXPECT_EQ(form->bDefault.Value(), ticked);
    EXPECT_EQ(form->bPrompt.Value(), ticked);
  }
}

// Matching is case-sensitive: "*.GIF" does not select oGif but falls back to oAll, as does any
// text that is no option's own pattern.
TEST_F(Startup, StoredBatchTypeSelectsItsOption) {
  const std::pair<const char*, const wchar_t*> cases[] = {{"*.bmp", L"oBmp"}, {"*.pcx", L"oPcx"}, {"*.jpg", L"Ojpg"},
                                                          {"*.tga", L"oTga"}, {"*.rle", L"oRle"}, {"*.gif", L"oGif"},
                                                          {"*.dib", L"oDib"}, {"*.GIF", L"oAll"}, {"other", L"oAll"},
                                                          {kAll, L"oAll"},    {"*.png", L"oAll"}};
  for (const auto& [stored, expected] : cases) {
    StoreSetting("LastBatchType", stored);
    MakeForm();
    Load();
    // Goes through all eight options, so a case fails when a second option is selected as well as
    // when the expected one is not.
    for (rt::OptionButton* option :
         {&form->oBmp, &form->oGif, &form->Ojpg, &form->oTga, &form->oPcx, &form->oRle, &form->oDib, &form->oAll}) {
      EXPECT_EQ(option->Value(), option->Name() == expected) << stored;
    }
    // Selecting from code sets the pattern as the user's click does.
    const std::string pattern = std::wstring(expected) == L"oAll" ? kAll : stored;
    // On a fallback the list gets the full pattern, not the stored text: "*.png" ends as kAll.
    EXPECT_EQ(form->File1.Pattern(), std::wstring(pattern.begin(), pattern.end()));
  }
}

// An empty stored value is not the same as a missing one: "" is clamped to 1, while no value at
// all leaves the laid-out 85.
TEST_F(Startup, StoredQualityIsClamped) {
  const std::pair<const char*, const wchar_t*> cases[] = {{"150", L"100"}, {"abc", L"1"}, {"70", L"70"}, {"", L"1"}};
  for (const auto& [stored, shown] : cases) {
    StoreSetting("LastQualityUsed", stored);
    MakeForm();
    Load();
    EXPECT_EQ(form->txtQ.Text(), shown);
    EXPECT_EQ(form->HScroll1.Value(), std::stoi(std::wstring(shown)));
  }
}

// A stored text longer than any quality reaches the text box as what the
// clamp makes of it, never whole: the box's cost grows with the square of
// its length. Up to 100 characters the text stands as stored.
TEST_F(Startup, StoredQualityLongerThanAnyIsShownAsTheClampedNumber) {
  // 2 + 98 makes exactly 100 characters, the longest text that stands as stored; the 101 letters
  // below are one over and become "1".
  const std::string typed = "85" + std::string(98, 'x');
  // "62.5" with 200 spaces is over the limit, so its number is shown rounded half to even: 62, not
  // 63.
  const std::pair<std::string, std::wstring> cases[] = {
      {"50" + std::string(4'000'000, 'x'), L"50"},
      {std::string(150, '9'), L"100"},
      {std::string(101, 'a'), L"1"},
      {"62.5" + std::string(200, ' '), L"62"},
      {typed, std::wstring(typed.begin(), typed.end())},
  };
  for (const auto& [stored, shown] : cases) {
    // Traces the length, not the text, since one case is four million characters long.
    SCOPED_TRACE(stored.size());
    StoreSetting("LastQualityUsed", stored);
    MakeForm();
    Load();
    EXPECT_EQ(form->txtQ.Text(), shown);
    // std::stoi stops at the first character that is not a digit, so the 100-character text gives
    // 85.
    EXPECT_EQ(form->HScroll1.Value(), std::stoi(shown));
  }
}

TEST_F(Startup, SetupModeKeepsTheLayout) {
  MakeForm(L"");
  Load();
  EXPECT_TRUE(form->Frame1.Visible() && form->Frame2.Visible() && form->Frame3.Visible());
  EXPECT_TRUE(form->SaveAsJpg.Visible());
  EXPECT_FALSE(form->SaveAsJpg.Enabled());
  EXPECT_FALSE(form->Batch.Visible());
  EXPECT_EQ(form->form.Width(), 5850);
  EXPECT_EQ(form->Frame1.Height(), 1875);
  EXPECT_TRUE(library.loads.empty());
}

// The leading "/" selects this mode and is cut off: the text box and the library both get the bare
// path.
TEST_F(Startup, SingleFileModeShrinksToTheQualityFrame) {
  library.pictures[L"C:\\p\\cat.gif"] = {10, 10};
  MakeForm(L"/C:\\p\\cat.gif");
  EXPECT_FALSE(Load());
  EXPECT_FALSE(form->Frame3.Visible());
  EXPECT_FALSE(form->Frame2.Visible());
  EXPECT_EQ(form->form.Width(), 2805);
  EXPECT_EQ(form->form.Height(), 2385);
  EXPECT_TRUE(form->SaveAsJpg.Enabled());
  EXPECT_EQ(form->txtFile.Text(), L"C:\\p\\cat.gif");
  EXPECT_EQ(library.loads, std::vector<std::wstring>{L"C:\\p\\cat.gif"});
  // The bar and "Convert" lie below the frame's height: out of view.
  EXPECT_GE(form->progHold.Top(), form->Frame1.Height());
  EXPECT_GE(form->Batch.Top(), form->Frame1.Height());
  EXPECT_TRUE(files.files.empty());  // nothing converted without the save
}

// With DefaultQuality at "1", Load itself converts, unloads and returns true, so the window is
// never shown.
TEST_F(Startup, SingleFileWithDefaultConvertsWithoutAWindow) {
  StoreSetting("DefaultQuality", "1");
  library.pictures[L"C:\\p\\cat.gif"] = {10, 10};
  MakeForm(L"/C:\\p\\cat.gif");
  EXPECT_TRUE(Load());
  EXPECT_EQ(host.shows, 0);
  EXPECT_EQ(files.files.count(L"C:\\p\\cat.jpg"), 1u);
  EXPECT_EQ(host.destroys, 1);
  // The save records the first two names itself; the other three appear only if the unload ran as
  // well.
  for (const char* name :
       {"DefaultQuality", "LastQualityUsed", "LastBatchType", "DefaultBatchType", "PromptBatchOverwrite"}) {
    EXPECT_TRUE(Setting(name).has_value()) << name;
  }
}

// The leading "?" selects batch mode. Unlike the stored batch type, file names match the pattern
// whatever their case: c.GIF is listed, b.txt is not.
TEST_F(Startup, BatchModeArrangesTheBatchControls) {
  folders.folders[L"C:\\pics"] = {L"a.bmp", L"b.txt", L"c.GIF"};
  MakeForm(L"?C:\\pics");
  EXPECT_FALSE(Load());
  EXPECT_FALSE(form->Frame2.Visible());
  EXPECT_EQ(form->Frame1.Height(), 3360);
  EXPECT_TRUE(form->Batch.Visible() && form->Batch.Enabled());
  EXPECT_TRUE(form->progHold.Visible() && form->prog.Visible());
  EXPECT_FALSE(form->SaveAsJpg.Visible());
  EXPECT_EQ(form->File1.Path(), L"C:\\pics");
  ASSERT_EQ(form->File1.ListCount(), 2);
  EXPECT_EQ(form->File1.List(0), L"a.bmp");
  EXPECT_EQ(form->File1.List(1), L"c.GIF");
  EXPECT_EQ(form->form.Width(), 5850);
  // Without DefaultBatchType at "1", Load only lists the folder; no picture is loaded yet.
  EXPECT_TRUE(library.loads.empty());
}

TEST_F(Startup, BatchWithDefaultShowsTheWindowFirstThenConvertsAndEnds) {
  StoreSetting("DefaultBatchType", "1");
  folders.folders[L"C:\\pics"] = {L"a.bmp"};
  // The fakes need both entries: the folder gives the name a.bmp, the library gives the picture
  // under the joined path.
  library.pictures[L"C:\\pics\\a.bmp"] = {4, 4};
  MakeForm(L"?C:\\pics");
  EXPECT_TRUE(Load());
  EXPECT_EQ(host.shows, 1);
  EXPECT_EQ(files.files.count(L"C:\\pics\\a.jpg"), 1u);
  EXPECT_EQ(host.destroys, 1);
  EXPECT_EQ(Setting("DefaultBatchType"), "1");
}

// Even with nothing to convert, Load returns true: the program ends with exit code 1 after one
// message instead of waiting at the window.
TEST_F(Startup, MissingBatchFolderIsReportedAndNothingConverted) {
  StoreSetting("DefaultBatchType", "1");
  MakeForm(L"?C:\\nowhere");
  EXPECT_TRUE(Load());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find(L"C:\\nowhere"), std::wstring::npos);
  EXPECT_TRUE(library.loads.empty());
  EXPECT_TRUE(files.files.empty());
  EXPECT_EQ(host.exitCode, 1);
}

TEST_F(Startup, ShutdownWritesAllFiveInOrder) {
  MakeForm();
  Load();
  // Changes three settings through the user's own actions and leaves the two batch boxes alone, so
  // the checks below cover changed and untouched values.
  form->Check1.UserSetValue(1);
  form->txtQ.UserSetText(L"85x");
  form->oGif.UserSelect();
  form->Unload();
  const std::string key = "HKCU\\Software\\jex\\dodozuzado";
  // Comparing the whole log fixes the order and also rules out a sixth or repeated write.
  EXPECT_EQ(registry.writeLog,
            (std::vector<std::string>{key + "|DefaultQuality", key + "|LastQualityUsed", key + "|LastBatchType",
                                      key + "|DefaultBatchType", key + "|PromptBatchOverwrite"}));
  EXPECT_EQ(Setting("DefaultQuality"), "1");
  EXPECT_EQ(Setting("LastQualityUsed"), "85x");  // unaltered, characters after the number too
  EXPECT_EQ(Setting("LastBatchType"), "*.gif");
  EXPECT_EQ(Setting("DefaultBatchType"), "0");  // "0", never the empty text
  EXPECT_EQ(Setting("PromptBatchOverwrite"), "0");
  EXPECT_EQ(registry.Get(key, "DefaultQuality")->type, rt::RegistryApi::kRegSz);
  EXPECT_EQ(host.destroys, 1);
}

}  // namespace
