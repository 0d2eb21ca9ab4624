// The batch loop: every listed file through load and save, the progress bar
// after each, and one message at the end for the files that failed.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "conversion/OutputName.h"
#include "form_fixture.h"

namespace {

using fakes::FormFixture;

const std::wstring kFolder = L"C:\\pics";

bool Names(const std::wstring& text, const std::wstring& file) { return text.find(file) != std::wstring::npos; }

class BatchConversion : public FormFixture {
 protected:
  // Batch mode over a folder holding `names`, each a loadable picture unless
  // listed in `unloadable`; the window waits for "Convert".
  void Open(const std::vector<std::wstring>& names, const std::vector<std::wstring>& unloadable = {}) {
    folders.folders[kFolder] = names;
    for (const std::wstring& name : names) library.pictures[kFolder + L"\\" + name] = {8, 8};
    for (const std::wstring& name : unloadable) library.pictures.erase(kFolder + L"\\" + name);
    MakeForm(L"?" + kFolder);
    ASSERT_FALSE(Load());
  }
  // "Convert"; true when the program ended.
  bool Press() {
    return Ends([&] { form->Batch_Click(); });
  }
  std::int64_t Written(const std::wstring& name) {
    const auto length = files.Length(kFolder + L"\\" + name);
    return length.value_or(-1);
  }
  // "Convert" once more over `sources` under "All formats": the names the
  // batch saved in the folder, in order. Then the folder lists the sources
  // and every file now in it, as a new look at it finds them, for the next
  // run.
  std::vector<std::wstring> ConvertAndRelist(const std::vector<std::wstring>& sources) {
    library.saves.clear();
    messages.shown.clear();
    EXPECT_FALSE(Press());
    std::vector<std::wstring> outputs;
    for (const auto& save : library.saves) {
      if (save.path.starts_with(kFolder)) outputs.push_back(save.path.substr(kFolder.size() + 1));
    }
    std::vector<std::wstring> listed = sources;
    for (const auto& [path, length] : files.files) {
      if (path.starts_with(kFolder)) listed.push_back(path.substr(kFolder.size() + 1));
    }
    folders.folders[kFolder] = listed;
    form->oBmp.SetValue(true);
    form->oAll.SetValue(true);
    return outputs;
  }
};

TEST_F(BatchConversion, BarWidthAfterEachEntry) {
  const std::vector<std::vector<float>> cases = {{2115}, {0, 2115}, {0, 1057.5f, 2115}};
  for (const std::vector<float>& expected : cases) {
    SCOPED_TRACE(expected.size());
    files = {};
    host = {};
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < expected.size(); ++i) names.push_back(L"p" + std::to_wstring(i) + L".bmp");
    Open(names);
    std::vector<double> widths;
    std::vector<bool> running;
    host.onAnswer = [&] {
      widths.push_back(form->prog.Width());
      running.push_back(form->BatchRunning);
    };

    EXPECT_FALSE(Press());
    EXPECT_EQ(widths, std::vector<double>(expected.begin(), expected.end()));
    EXPECT_EQ(running, std::vector<bool>(expected.size(), true));
    EXPECT_FALSE(form->BatchRunning);
    EXPECT_EQ(host.destroys, 0);  // the window stays open after a pressed batch
    for (const std::wstring& name : names) EXPECT_EQ(Written(name.substr(0, 2) + L".jpg"), 1000);
  }
}

TEST_F(BatchConversion, WidthIsAFloatingPointShareOfTheFullBar) {
  EXPECT_EQ(conversion::ProgressWidth(1, 3), 705.0f);
  EXPECT_EQ(conversion::ProgressWidth(1, 7), static_cast<float>(2115.0 / 7.0));  // not 0, not whole
  EXPECT_EQ(conversion::ProgressWidth(7, 7), 2115.0f);
  EXPECT_EQ(conversion::ProgressWidth(0, 0), 2115.0f);  // the only entry of a one-entry list
}

TEST_F(BatchConversion, EmptyListConvertsNothingAndLeavesTheBar) {
  Open({L"notes.txt"});
  ASSERT_EQ(form->File1.ListCount(), 0);
  EXPECT_FALSE(Press());
  EXPECT_EQ(form->prog.Width(), 15);
  EXPECT_FALSE(form->BatchRunning);
  EXPECT_TRUE(library.loads.empty());
  EXPECT_EQ(host.answers, 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(BatchConversion, SettingsRecordedAfterEachEntry) {
  const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "1"}};
  for (const auto& [check, stored] : cases) {
    SCOPED_TRACE(check);
    registry = {};
    files = {};
    Open({L"a.bmp", L"b.bmp"});
    form->Check1.SetValue(check);
    form->txtQ.UserSetText(L"85x");
    std::vector<std::optional<std::string>> defaults, qualities;
    host.onAnswer = [&] {
      defaults.push_back(Setting("DefaultQuality"));
      qualities.push_back(Setting("LastQualityUsed"));
    };

    EXPECT_FALSE(Press());
    EXPECT_EQ(defaults, (std::vector<std::optional<std::string>>{stored, stored}));
    EXPECT_EQ(qualities, (std::vector<std::optional<std::string>>{"85x", "85x"}));
  }
}

TEST_F(BatchConversion, CancelEndsTheProgramMidway) {
  files.files[kFolder + L"\\b.jpg"] = 700;
  messages.answers = {rt::MessageBoxService::kCancel};
  Open({L"a.bmp", L"b.bmp", L"c.bmp"});

  EXPECT_TRUE(Press());
  EXPECT_EQ(Written(L"a.jpg"), 1000);
  EXPECT_EQ(Written(L"b.jpg"), 700);
  EXPECT_EQ(Written(L"c.jpg"), -1);
  EXPECT_EQ(library.loads, (std::vector<std::wstring>{kFolder + L"\\a.bmp", kFolder + L"\\b.bmp"}));
  EXPECT_EQ(host.destroys, 1);
  // The last five writes are Form_Unload's.
  ASSERT_GE(registry.writeLog.size(), 5u);
  EXPECT_EQ(registry.writeLog.back(), "HKCU\\Software\\jex\\dodozuzado|PromptBatchOverwrite");
  for (const char* name :
       {"DefaultQuality", "LastQualityUsed", "LastBatchType", "DefaultBatchType", "PromptBatchOverwrite"}) {
    EXPECT_TRUE(Setting(name).has_value()) << name;
  }
}

// Cancel on the question ends the program with a true account: where it
// stopped, what was converted, what was never tried and what failed before;
// the exit code says not everything was converted.
TEST_F(BatchConversion, CancelEndsWithWhereItStoppedAndWhatWasLeft) {
  files.files[kFolder + L"\\c.jpg"] = 700;
  messages.answers = {rt::MessageBoxService::kCancel};
  Open({L"a.bmp", L"b.pcx", L"c.bmp", L"d.bmp", L"e.bmp"}, {L"b.pcx"});

  EXPECT_TRUE(Press());
  EXPECT_EQ(host.exitCode, 1);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].title, L"Output File Exists");
  const std::wstring& text = messages.shown[1].text;
  EXPECT_EQ(text.find(L"The batch was stopped by Cancel at \"" + kFolder + L"\\c.bmp\"."), 0u) << text;
  const std::size_t counts = text.find(L"1 of 5 files was converted; 2 were not tried.");
  const std::size_t failed = text.find(L"1 file could not be converted before that:");
  ASSERT_NE(counts, std::wstring::npos) << text;
  ASSERT_NE(failed, std::wstring::npos) << text;
  EXPECT_LT(counts, failed) << text;
  EXPECT_GT(text.find(L"b.pcx"), failed) << text;
  EXPECT_EQ(messages.shown[1].style, rt::MessageBoxService::kIconWarning);
}

TEST_F(BatchConversion, FailuresAreGatheredIntoOneMessageAndTheRestConverted) {
  files.refused[kFolder + L"\\c.jpg"] = L"The file is in use by another program.";
  library.unwritable = {kFolder + L"\\d.jpg"};
  Open({L"a.bmp", L"b.bmp", L"c.bmp", L"d.bmp", L"e.bmp"}, {L"b.bmp"});

  EXPECT_FALSE(Press());
  EXPECT_EQ(Written(L"a.jpg"), 1000);
  EXPECT_EQ(Written(L"e.jpg"), 1000);
  EXPECT_EQ(Written(L"b.jpg"), -1);
  EXPECT_EQ(Written(L"d.jpg"), -1);
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::wstring& text = messages.shown[0].text;
  EXPECT_TRUE(Names(text, kFolder + L"\\b.bmp")) << text;
  EXPECT_TRUE(Names(text, kFolder + L"\\c.jpg")) << text;
  EXPECT_TRUE(Names(text, kFolder + L"\\d.jpg")) << text;
  EXPECT_FALSE(Names(text, L"a.")) << text;
  EXPECT_FALSE(Names(text, L"e.")) << text;
  EXPECT_FALSE(form->BatchRunning);
}

TEST_F(BatchConversion, FailedRenamedWriteRemovesItsEmptyFile) {
  files.files[kFolder + L"\\a.jpg"] = 700;
  messages.answers = {rt::MessageBoxService::kNo};
  library.unwritable = {kFolder + L"\\a_2.jpg"};
  Open({L"a.bmp", L"b.bmp"});

  EXPECT_FALSE(Press());
  EXPECT_EQ(Written(L"a_2.jpg"), -1);
  EXPECT_EQ(Written(L"a.jpg"), 700);
  EXPECT_EQ(Written(L"b.jpg"), 1000);
  ASSERT_EQ(messages.shown.size(), 2u);  // the question, then the end message
  EXPECT_TRUE(Names(messages.shown[1].text, kFolder + L"\\a_2.jpg")) << messages.shown[1].text;
}

TEST_F(BatchConversion, LibraryMissingIsOneMessageNamingEveryFile) {
  library.present = false;
  Open({L"a.bmp", L"b.gif", L"c.tga"});

  EXPECT_FALSE(Press());
  EXPECT_TRUE(library.attempts.empty());
  EXPECT_TRUE(files.created.empty());
  EXPECT_TRUE(files.files.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  for (const wchar_t* name : {L"a.bmp", L"b.gif", L"c.tga"}) {
    EXPECT_TRUE(Names(messages.shown[0].text, kFolder + L"\\" + name)) << messages.shown[0].text;
  }
}

TEST_F(BatchConversion, PictureThatFailedToLoadIsNeverWritten) {
  // The library keeps the previous picture when a load fails: saving then
  // would write a.bmp's picture as b.jpg.
  library.keepsPictureOnFailedLoad = true;
  Open({L"a.bmp", L"b.bmp", L"c.bmp"}, {L"b.bmp"});

  EXPECT_FALSE(Press());
  for (const auto& attempt : library.attempts) EXPECT_NE(attempt.path, kFolder + L"\\b.jpg");
  EXPECT_EQ(Written(L"b.jpg"), -1);
  EXPECT_EQ(Written(L"c.jpg"), 1000);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, kFolder + L"\\b.bmp"));
}

TEST_F(BatchConversion, NameWithoutExtensionIsConvertedBesideIt) {
  folders.folders[L""] = {L"ab", L"cat.bmp"};
  library.pictures[L"\\ab"] = {8, 8};
  library.pictures[L"\\cat.bmp"] = {8, 8};
  MakeForm();
  ASSERT_FALSE(Load());
  form->File1.SetPattern(L"*");
  ASSERT_TRUE(form->File1.SetPath(L""));

  EXPECT_FALSE(Press());
  EXPECT_EQ(files.Length(L"\\cat.jpg"), 1000);
  EXPECT_EQ(files.Length(L"\\ab.jpg"), 1000);
  EXPECT_TRUE(messages.shown.empty());
}

// a.bmp, a.dib and a.tga all name a.jpg: the batch never replaces what it
// wrote itself. The later ones take numbered names by their place in the
// list, whatever the folder holds, so that a re-run makes the same files;
// such a name is then treated as the plain one would be (replaced with
// "Don't prompt", else the question), and the end message lists it.
TEST_F(BatchConversion, LaterSourcesOnOneOutputTakeNumberedNamesByTheirPlace) {
  struct Case {
    bool dontPrompt;
    std::deque<int> answers;  // to the question on the older a_2.jpg
    const wchar_t* dibOutput;
    std::int64_t olderCopy;  // what a_2.jpg holds after the batch
  };
  const Case cases[] = {
      {true, {}, L"a_2.jpg", 1000},
      {false, {rt::MessageBoxService::kYes}, L"a_2.jpg", 1000},
      // A rename on the question leaves a_3.jpg to a.tga.
      {false, {rt::MessageBoxService::kNo}, L"a_4.jpg", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dontPrompt << " " << c.dibOutput);
    files = {};
    messages = {};
    library.saves.clear();
    files.files[kFolder + L"\\a_2.jpg"] = 50;  // from an earlier run
    Open({L"a.bmp", L"a.dib", L"a.tga", L"B.gif", L"b.bmp", L"c.bmp"});
    form->bPrompt.SetValue(c.dontPrompt ? 1 : 0);
    messages.answers = c.answers;

    EXPECT_FALSE(Press());
    ASSERT_EQ(library.saves.size(), 6u);
    EXPECT_EQ(library.saves[0].path, kFolder + L"\\a.jpg");
    EXPECT_EQ(library.saves[0].picture, kFolder + L"\\a.bmp");
    EXPECT_EQ(library.saves[1].path, kFolder + L"\\" + c.dibOutput);
    EXPECT_EQ(library.saves[1].picture, kFolder + L"\\a.dib");
    EXPECT_EQ(library.saves[2].path, kFolder + L"\\a_3.jpg");
    EXPECT_EQ(library.saves[3].path, kFolder + L"\\b.jpg");    // the list sorts b.bmp first
    EXPECT_EQ(library.saves[4].path, kFolder + L"\\B_2.jpg");  // letter case makes no new name
    EXPECT_EQ(library.saves[5].path, kFolder + L"\\c.jpg");
    EXPECT_EQ(Written(L"a_2.jpg"), c.olderCopy);
    const std::size_t questions = c.answers.size();
    ASSERT_EQ(messages.shown.size(), questions + 1);
    if (questions == 1) {
      EXPECT_EQ(messages.shown[0].title, L"Output File Exists");
    }
    const std::wstring& text = messages.shown.back().text;
    EXPECT_TRUE(Names(text, L"\"" + kFolder + L"\\a.dib\" as \"" + kFolder + L"\\" + c.dibOutput + L"\"")) << text;
    EXPECT_TRUE(Names(text, L"\"" + kFolder + L"\\a.tga\" as \"" + kFolder + L"\\a_3.jpg\"")) << text;
    EXPECT_TRUE(Names(text, L"\"" + kFolder + L"\\B.gif\" as \"" + kFolder + L"\\B_2.jpg\"")) << text;
    EXPECT_FALSE(Names(text, L"c.bmp")) << text;
    EXPECT_FALSE(Names(text, L"could not be converted")) << text;
  }
}

// The same batch again, the outputs of the first run now in the folder and,
// under "All formats", in the list: the same files, each replaced.
TEST_F(BatchConversion, ReRunMakesTheSameFiles) {
  folders.folders[kFolder] = {L"a.bmp", L"a.gif", L"a.jpg", L"a.pcx"};
  for (const wchar_t* name : {L"a.bmp", L"a.gif", L"a.pcx"}) library.pictures[kFolder + L"\\" + name] = {8, 8};
  files.files[kFolder + L"\\a.jpg"] = 70;  // the user's photo
  StoreSetting("PromptBatchOverwrite", "1");
  MakeForm(L"?" + kFolder);
  ASSERT_FALSE(Load());
  std::vector<std::vector<std::wstring>> runs;
  for (int run = 0; run < 3; ++run) runs.push_back(ConvertAndRelist({L"a.bmp", L"a.gif", L"a.pcx"}));
  const std::vector<std::wstring> once = {L"a_2.jpg", L"a_3.jpg", L"a_4.jpg"};
  EXPECT_EQ(runs[0], once);
  EXPECT_EQ(runs[1], once);
  EXPECT_EQ(runs[2], once);
  EXPECT_EQ(Written(L"a.jpg"), 70);
  EXPECT_EQ(Written(L"a_5.jpg"), -1);
}

// a.bmp, a.gif and a.pcx under "All formats" give a.jpg, a_2.jpg and
// a_3.jpg; the same batch again lists those outputs as JPEG files. a.jpg
// holds exactly what a.bmp gives at this quality, so it is a.bmp's own
// output and stays; the others are replaced where they were. At another
// quality a.jpg could be anyone's picture: it is kept, and a.bmp numbered.
TEST_F(BatchConversion, ReRunOfSourcesOnOneNameMakesTheSameFiles) {
  folders.folders[kFolder] = {L"a.bmp", L"a.gif", L"a.pcx"};
  for (const wchar_t* name : {L"a.bmp", L"a.gif", L"a.pcx"}) library.pictures[kFolder + L"\\" + name] = {8, 8};
  StoreSetting("PromptBatchOverwrite", "1");
  MakeForm(L"?" + kFolder);
  ASSERT_FALSE(Load());
  const auto run = [&] { return ConvertAndRelist({L"a.bmp", L"a.gif", L"a.pcx"}); };
  EXPECT_EQ(run(), (std::vector<std::wstring>{L"a.jpg", L"a_2.jpg", L"a_3.jpg"}));
  const std::string first = files.contents[kFolder + L"\\a.jpg"];
  EXPECT_EQ(run(), (std::vector<std::wstring>{L"a_2.jpg", L"a_3.jpg"}));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, L"Already converted at this quality, left as it was: 1 file."))
      << messages.shown[0].text;
  EXPECT_TRUE(Names(messages.shown[0].text, L"\"" + kFolder + L"\\a.gif\" as \"" + kFolder + L"\\a_2.jpg\""))
      << messages.shown[0].text;
  EXPECT_EQ(run(), (std::vector<std::wstring>{L"a_2.jpg", L"a_3.jpg"}));
  EXPECT_EQ(files.contents[kFolder + L"\\a.jpg"], first);

  form->txtQ.SetText(L"50");
  EXPECT_EQ(run(), (std::vector<std::wstring>{L"a_2.jpg", L"a_3.jpg", L"a_4.jpg"}));
  EXPECT_EQ(files.contents[kFolder + L"\\a.jpg"], first);
  for (const auto& [path, length] : files.files) EXPECT_FALSE(path.starts_with(L"C:\\Temp")) << "left behind";
}

// A JPEG file that an "All formats" batch lists is one of its sources: the
// other source whose output name falls on it takes a numbered name, with or
// without "Don't prompt", and the end message says so.
TEST_F(BatchConversion, ListedJpegIsNeverTheTargetOfAnotherSource) {
  for (const bool dontPrompt : {true, false}) {
    SCOPED_TRACE(dontPrompt);
    files = {};
    messages = {};
    library.saves.clear();
    files.files[kFolder + L"\\IMG_0001.jpg"] = 4000;
    Open({L"IMG_0001.bmp", L"IMG_0001.jpg"});
    form->bPrompt.SetValue(dontPrompt ? 1 : 0);

    EXPECT_FALSE(Press());
    // The trial of whether IMG_0001.jpg is the bitmap's earlier output
    // goes to a temporary file.
    ASSERT_EQ(library.saves.size(), 2u);
    EXPECT_FALSE(library.saves[0].path.starts_with(kFolder)) << "tried in the folder";
    EXPECT_EQ(library.saves[1].path, kFolder + L"\\IMG_0001_2.jpg");
    EXPECT_EQ(Written(L"IMG_0001.jpg"), 4000);
    ASSERT_EQ(messages.shown.size(), 1u) << "a question came";
    const std::wstring& text = messages.shown[0].text;
    EXPECT_TRUE(Names(text, L"\"" + kFolder + L"\\IMG_0001.bmp\" as \"" + kFolder + L"\\IMG_0001_2.jpg\"")) << text;
    EXPECT_TRUE(Names(text, L"already JPEG: 1 file")) << text;
  }
}

// Under "All formats" a JPEG source is its own output: it is left as it
// is and counted. "(*.jpg)" is the user's choice to recompress.
TEST_F(BatchConversion, JpegSourcesUnderAllFormatsAreLeftAndCounted) {
  files.files[kFolder + L"\\holiday.jpg"] = 4000;
  files.files[kFolder + L"\\old.JPG"] = 3000;
  Open({L"cat.bmp", L"holiday.jpg", L"old.JPG"});
  form->bPrompt.SetValue(1);
  ASSERT_EQ(form->File1.ListCount(), 3);

  EXPECT_FALSE(Press());
  EXPECT_EQ(library.loads, std::vector<std::wstring>{kFolder + L"\\cat.bmp"});
  EXPECT_EQ(Written(L"holiday.jpg"), 4000);
  EXPECT_EQ(Written(L"old.JPG"), 3000);
  EXPECT_EQ(form->prog.Width(), 2115);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, L"already JPEG: 2 files")) << messages.shown[0].text;
  EXPECT_EQ(messages.shown[0].style, rt::MessageBoxService::kIconInformation);

  files = {};
  messages = {};
  library.loads.clear();
  files.files[kFolder + L"\\holiday.jpg"] = 4000;
  Open({L"cat.bmp", L"holiday.jpg"});
  form->Ojpg.SetValue(true);
  form->bPrompt.SetValue(1);
  EXPECT_FALSE(Press());
  EXPECT_EQ(library.loads, std::vector<std::wstring>{kFolder + L"\\holiday.jpg"});
  EXPECT_EQ(Written(L"holiday.jpg"), 1000) << "(*.jpg) recompresses";
  EXPECT_TRUE(messages.shown.empty());
}

// A read error (a fault while the library read the file) fails that file
// only: the rest is converted and the end message lists it, with the
// incomplete pictures apart.
TEST_F(BatchConversion, ReadErrorsAndIncompletePicturesAreListedAndTheRestConverted) {
  library.statuses[kFolder + L"\\b.bmp"] = 9;
  library.statuses[kFolder + L"\\c.bmp"] = 1;
  Open({L"a.bmp", L"b.bmp", L"c.bmp", L"d.bmp"});

  EXPECT_FALSE(Press());
  EXPECT_EQ(Written(L"a.jpg"), 1000);
  EXPECT_EQ(Written(L"b.jpg"), -1);
  EXPECT_EQ(Written(L"c.jpg"), 1000);
  EXPECT_EQ(Written(L"d.jpg"), 1000);
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::wstring& text = messages.shown[0].text;
  const std::size_t failed = text.find(L"1 of 4 files could not be converted");
  const std::size_t incomplete = text.find(L"incomplete");
  ASSERT_NE(failed, std::wstring::npos) << text;
  ASSERT_NE(incomplete, std::wstring::npos) << text;
  EXPECT_LT(text.find(L"b.bmp"), incomplete) << text;
  EXPECT_GT(text.find(L"c.bmp"), incomplete) << text;
  EXPECT_EQ(messages.shown[0].style, rt::MessageBoxService::kIconWarning);
}

TEST_F(BatchConversion, AutomaticBatchEndsWithAnExitCodeThatSaysWhetherAllWereConverted) {
  for (const bool oneFails : {false, true}) {
    SCOPED_TRACE(oneFails);
    files = {};
    host = {};
    messages = {};
    StoreSetting("DefaultBatchType", "1");
    folders.folders[kFolder] = {L"a.bmp", L"b.bmp"};
    library.pictures[kFolder + L"\\a.bmp"] = {8, 8};
    library.pictures[kFolder + L"\\b.bmp"] = {8, 8};
    if (oneFails) library.statuses[kFolder + L"\\b.bmp"] = 8;
    MakeForm(L"?" + kFolder);
    EXPECT_TRUE(Load());
    EXPECT_EQ(host.exitCode, oneFails ? 1 : 0);
    library.statuses.clear();
  }
}

TEST_F(BatchConversion, RootFolderGivesTwoSeparators) {
  folders.folders[L"C:\\"] = {L"a.bmp"};
  library.pictures[L"C:\\\\a.bmp"] = {8, 8};
  MakeForm(L"?C:\\");
  ASSERT_FALSE(Load());

  EXPECT_FALSE(Press());
  EXPECT_EQ(library.loads, std::vector<std::wstring>{L"C:\\\\a.bmp"});
  EXPECT_EQ(files.Length(L"C:\\\\a.jpg"), 1000);
}

TEST_F(BatchConversion, ListOverThe16BitCountConvertsWhole) {
  constexpr int kCount = 32769;
  std::vector<std::wstring> names;
  for (int i = 0; i < kCount; ++i) names.push_back(L"p" + std::to_wstring(100000 + i) + L".bmp");
  Open(names);
  ASSERT_EQ(form->File1.ListCount(), kCount);

  EXPECT_FALSE(Press());
  EXPECT_EQ(library.saves.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(Written(L"p" + std::to_wstring(100000 + kCount - 1) + L".jpg"), 1000);
  EXPECT_EQ(form->prog.Width(), 2115);
  EXPECT_EQ(host.answers, kCount);
}

}  // namespace
