// The save command: output name, overwrite policy, the write, the recorded
// settings, and what a failed conversion tells the user.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace {

using fakes::FormFixture;

const std::string kSettingsKey = "HKCU\\Software\\jex\\dodozuzado";
const std::wstring kSource = L"C:\\p\\cat.gif";
const std::wstring kPlain = L"C:\\p\\cat.jpg";
const std::wstring kSecond = L"C:\\p\\cat_2.jpg";
const std::wstring kThird = L"C:\\p\\cat_3.jpg";

// Plain substring search, case-sensitive: a full path passed as `file` must appear in the message
// letter for letter.
bool Names(const std::wstring& text, const std::wstring& file) { return text.find(file) != std::wstring::npos; }

// The loops in these tests reuse one fixture for several forms, so files, messages, registry and
// logs carry over between cases unless a test resets them itself.
class SaveCommand : public FormFixture {
 protected:
  // Single-file mode for `source`, its picture loaded, the window waiting.
  void Open(const std::wstring& source, bool loadable = true) {
    // An unregistered source makes the load fail. The entry stays in the library for later calls
    // of Open, until the library itself is reset.
    if (loadable) library.pictures[source] = {100, 50};
    MakeForm(L"/" + source);
    // A true result from Load means the program has already ended, so there would be no window to
    // press the button in. The assertion returns from Open only; the calling test goes on.
    ASSERT_FALSE(Load());
  }
  // "Save as JPG"; true when the program ended.
  bool Press() {
    return Ends([&] { form->SaveAsJpg_Click(); });
  }
  // Lists successful writes only. Tries that failed appear in library.attempts, which is why the
  // failure tests look there as well.
  std::vector<std::wstring> SavedPaths() const {
    std::vector<std::wstring> paths;
    for (const auto& save : library.saves) paths.push_back(save.path);
    return paths;
  }
};

struct PolicyCase {
  const char* name;
  std::map<std::wstring, std::int64_t> present;
  bool dontPrompt;
  std::vector<int> answers;
  std::wstring output;
  bool asked;
  std::vector<std::wstring> madeByProbes;
  std::vector<std::wstring> deletedByProbes;
  std::set<std::wstring> links = {};  // names that are links, wherever they lead
};

TEST_F(SaveCommand, OutputPathByOverwritePolicy) {
  const int yes = rt::MessageBoxService::kYes, no = rt::MessageBoxService::kNo;
  const PolicyCase cases[] = {
      {"dont-prompt ticked replaces", {{kPlain, 700}}, true, {}, kPlain, false, {}, {}},
      {"missing output", {}, false, {}, kPlain, false, {}, {}},
      {"empty output", {{kPlain, 0}}, false, {}, kPlain, false, {}, {kPlain}},
      {"Yes replaces", {{kPlain, 700}}, false, {yes}, kPlain, true, {}, {}},
      {"No takes _2", {{kPlain, 700}}, false, {no}, kSecond, true, {kSecond}, {}},
      {"No skips taken numbers", {{kPlain, 700}, {kSecond, 700}}, false, {no}, kThird, true, {kThird}, {}},
      // Made new, never reused because empty: another program may be
      // writing it right now.
      {"No skips an empty numbered file", {{kPlain, 700}, {kSecond, 0}}, false, {no}, kThird, true, {kThird}, {}},
      {"a link named like the output is asked about", {}, false, {yes}, kPlain, true, {}, {}, {kPlain}},
      {"No skips a numbered link", {{kPlain, 700}}, false, {no}, kThird, true, {kThird}, {}, {kSecond}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    files = {};
    library.saves.clear();
    messages = {};
    files.files = c.present;
    files.links = c.links;
    messages.answers.assign(c.answers.begin(), c.answers.end());
    Open(kSource);
    form->bPrompt.SetValue(c.dontPrompt ? 1 : 0);

    EXPECT_TRUE(Press());
    EXPECT_EQ(form->txtFile.Text(), c.output);
    EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{c.output});
    EXPECT_EQ(files.files[c.output], 1000);  // written after the probe's empty file went
    EXPECT_EQ(files.created, c.madeByProbes);
    EXPECT_EQ(files.deleted, c.deletedByProbes);
    for (const auto& [path, length] : c.present) {
      if (path != c.output) {
        EXPECT_EQ(files.files[path], length) << "probed file changed";
      }
    }
    EXPECT_EQ(files.files.count(L"C:\\p\\cat_1.jpg"), 0u);
    ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      // The file asked about, above the question.
      EXPECT_EQ(messages.shown[0].text, kPlain + L"\n\nPress 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort");
      EXPECT_EQ(messages.shown[0].title, L"Output File Exists");
      EXPECT_EQ(messages.shown[0].style, 3);
    }
  }
}

// The output lies beside its source: only a dot and three characters of the
// file's own name are cut; any other name gets ".jpg" added whole.
TEST_F(SaveCommand, OutputNameStaysBesideTheSource) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\Pictures\\cat.gif", L"C:\\Pictures\\cat.jpg"},
      {L"C:\\Pictures\\CAT.GIF", L"C:\\Pictures\\CAT.jpg"},
      {L"C:\\p\\cat.jpg", L"C:\\p\\cat.jpg"},
      {L"C:\\demo\\2024\\IMG", L"C:\\demo\\2024\\IMG.jpg"},
      {L"n\\ab", L"n\\ab.jpg"},
      {L"picture", L"picture.jpg"},
      {L"C:\\p\\README", L"C:\\p\\README.jpg"},
      {L"C:\\p\\cat.jpeg", L"C:\\p\\cat.jpeg.jpg"},
      {L"dir.d\\x", L"dir.d\\x.jpg"},
      {L"C:\\my.pics\\IMG", L"C:\\my.pics\\IMG.jpg"},
      {L"C:\\p\\dir.d/x", L"C:\\p\\dir.d/x.jpg"},
      {L"C:\\p\\a.b.c", L"C:\\p\\a.b.c.jpg"},
      {L"C:\\p\\x.a b", L"C:\\p\\x.jpg"},
      {L"C:.bmp", L"C:.jpg"},
      {L"C:x", L"C:x.jpg"},
      {L"a.gi", L"a.gi.jpg"},
      {L".gif", L".jpg"},
      {L"C:\\p\\.bmp", L"C:\\p\\.jpg"},
  };
  for (const auto& [source, output] : cases) {
    SCOPED_TRACE(source);
    library.saves.clear();
    files = {};
    Open(source);
    EXPECT_TRUE(Press());
    EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{output});
    EXPECT_EQ(form->txtFile.Text(), output);
  }
}

TEST_F(SaveCommand, JpegSourceNamesItselfAsOutput) {
  // The length must not be 0. An empty file would be taken as free, and the question about
  // replacing the source would not come.
  files.files[kPlain] = 700;
  messages.answers = {rt::MessageBoxService::kYes};
  Open(kPlain);
  EXPECT_TRUE(Press());
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{kPlain});
}

TEST_F(SaveCommand, CancelEndsWithTheSettingsWrittenAndNothingTouched) {
  // Each of these answers is neither Yes nor No, and each has to end the command the way Cancel
  // does.
  for (int answer : {rt::MessageBoxService::kCancel, rt::MessageBoxService::kOk, 1}) {
    SCOPED_TRACE(answer);
    files = {};
    registry = {};
    host = {};
    library.attempts.clear();
    // The empty cat_2.jpg is a name that "No" would take, so comparing with the snapshot also
    // shows that no numbered name was tried.
    files.files = {{kPlain, 700}, {kSecond, 0}};
    const auto before = files.files;
    messages.answers = {answer};
    Open(kSource);
    form->txtQ.UserSetText(L"85x");

    EXPECT_TRUE(Press());
    EXPECT_TRUE(library.attempts.empty());
    EXPECT_EQ(files.files, before);
    EXPECT_TRUE(files.deleted.empty());
    EXPECT_TRUE(files.created.empty());
    EXPECT_EQ(host.destroys, 1);
    // Form_Unload's five, and the save's own two were never reached.
    EXPECT_EQ(registry.writeLog.size(), 5u);
    for (const char* name :
         {"DefaultQuality", "LastQualityUsed", "LastBatchType", "DefaultBatchType", "PromptBatchOverwrite"}) {
      EXPECT_TRUE(Setting(name).has_value()) << name;
    }
    EXPECT_EQ(Setting("LastQualityUsed"), "85x");
  }
}

TEST_F(SaveCommand, RecordsTheQualitySettingsThenUnloadsAndEnds) {
  const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "1"}};
  for (const auto& [check, stored] : cases) {
    SCOPED_TRACE(check);
    registry = {};
    host = {};
    // Without this the second case would find the first one's cat.jpg, 1000 bytes long, and the
    // overwrite question would come up.
    files = {};
    library.saves.clear();
    Open(kSource);
    form->Check1.SetValue(check);
    form->txtQ.UserSetText(L"85x");  // the number stands, the rest too

    EXPECT_TRUE(Press());
    // Two writes by the save, then the five of Form_Unload, which write the same two names again.
    // The order matters: the first two entries must be the save's.
    ASSERT_EQ(registry.writeLog.size(), 7u);
    EXPECT_EQ(registry.writeLog[0], kSettingsKey + "|DefaultQuality");
    EXPECT_EQ(registry.writeLog[1], kSettingsKey + "|LastQualityUsed");
    EXPECT_EQ(Setting("DefaultQuality"), stored);
    EXPECT_EQ(Setting("LastQualityUsed"), "85x");
    ASSERT_EQ(library.saves.size(), 1u);
    EXPECT_EQ(library.saves[0].quality, 85);
    EXPECT_EQ(host.destroys, 1);
  }
}

TEST_F(SaveCommand, FractionalQualityIsWrittenRoundedHalfToEven) {
  Open(kSource);
  form->txtQ.SetText(L"50");
  form->txtQ.UserSetText(L"50.5");  // the scroll bar already shows 50: the text stands
  // Guards the point of the test: had the box been rewritten to "50", the quality below would be
  // 50 without any rounding.
  ASSERT_EQ(form->txtQ.Text(), L"50.5");
  EXPECT_TRUE(Press());
  ASSERT_EQ(library.saves.size(), 1u);
  // 50.5 lies halfway between 50 and 51 and goes to the even 50; rounding half up would give 51.
  // The setting keeps the typed text, not the rounded number.
  EXPECT_EQ(library.saves[0].quality, 50);
  EXPECT_EQ(Setting("LastQualityUsed"), "50.5");
}

TEST_F(SaveCommand, FallbackWritesWhenTheDirectSaveFails) {
  surface.library = &library;
  // Only the first try fails. The command then saves the picture to a temporary bitmap and writes
  // the JPEG from that, and since this succeeds the user sees no message.
  library.directSaveFailures = 1;
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{kPlain});
  EXPECT_EQ(surface.savedTo.size(), 1u);
  EXPECT_EQ(files.files.count(surface.savedTo.at(0)), 0u);  // the temporary bitmap is gone
  EXPECT_TRUE(messages.shown.empty());
}

struct FailureCase {
  const char* name;
  std::wstring source;
  bool loadable;
  bool libraryPresent;
  std::map<std::wstring, std::wstring> refused;
  std::set<std::wstring> unwritable;
  // The source when the name is too short, the picture did not load or the library is missing; the
  // output when the target is held or the JPEG could not be written.
  std::wstring named;  // the file the message names
  // Tries to write through the library. The unwritable JPEG counts 2, the direct save and the
  // fallback; the other failures stop before any try.
  std::size_t attempts;
};

TEST_F(SaveCommand, FailureIsShownAtOnceNamingTheFile) {
  const FailureCase cases[] = {
      {"path names a folder", L"C:\\p\\", true, true, {}, {}, L"C:\\p\\", 0},
      {"path empty", L"", true, true, {}, {}, L"\"\"", 0},
      {"file held by another program",
       kSource,
       true,
       true,
       {{kPlain, L"The file is in use by another program."}},
       {},
       kPlain,
       0},
      {"picture failed to load", kSource, false, true, {}, {}, kSource, 0},
      {"library missing", kSource, true, false, {}, {}, kSource, 0},
      {"JPEG not written", kSource, true, true, {}, {kPlain}, kPlain, 2},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshFakes();
    library.present = c.libraryPresent;
    library.unwritable = c.unwritable;
    files.refused = c.refused;
    Open(c.source, c.loadable);

    EXPECT_TRUE(Press());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(Names(messages.shown[0].text, c.named)) << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].style, rt::MessageBoxService::kYesNoCancel);
    EXPECT_EQ(library.attempts.size(), c.attempts);
    EXPECT_TRUE(library.saves.empty());
    EXPECT_EQ(files.files.count(kPlain), 0u);  // no JPEG, and no empty file left
    EXPECT_EQ(host.destroys, 1);
  }
}

// After "No" the probe leaves an empty cat_2.jpg in place for the write. When the write then
// fails, that file has to go, while the cat.jpg the user chose to keep stays at 700 bytes.
TEST_F(SaveCommand, FailedWriteRemovesTheEmptyNumberedFile) {
  files.files[kPlain] = 700;
  messages.answers = {rt::MessageBoxService::kNo};
  library.unwritable = {kSecond};
  Open(kSource);

  EXPECT_TRUE(Press());
  EXPECT_EQ(files.created, std::vector<std::wstring>{kSecond});
  EXPECT_EQ(files.files.count(kSecond), 0u);
  EXPECT_EQ(files.files[kPlain], 700);
  ASSERT_EQ(messages.shown.size(), 2u);  // the question, then the failure
  EXPECT_TRUE(Names(messages.shown[1].text, kSecond)) << messages.shown[1].text;
}

}  // namespace

namespace {

struct StatusCase {
  std::int16_t status;
  const wchar_t* says;
};

// Each way a load can fail gets its own words, naming the file; nothing is
// written and the program ends with a nonzero exit code.
TEST_F(SaveCommand, FailedLoadSaysWhatHappened) {
  const StatusCase cases[] = {
      {2, L"does not exist"},
      {3, L"is in use by another program"},
      {4, L"is empty"},
      {5, L"is larger than 120 megapixels"},
      {6, L"is larger than 32767 pixels a side"},
      {7, L"cannot read"},
      {8, L"is damaged or not a picture of a known kind"},
      {9, L"could not be read"},
      {10, L"missing, damaged, or not a picture of a known kind"},
      {11, L"is a device or a pipe, not a picture file"},
      {12, L"not enough memory for a picture this large"},
      {13, L"12-bit samples"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    FreshFakes();
    library.statuses[kSource] = c.status;
    Open(kSource);

    EXPECT_TRUE(Press());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(Names(messages.shown[0].text, L"\"" + kSource + L"\" ")) << messages.shown[0].text;
    EXPECT_TRUE(Names(messages.shown[0].text, c.says)) << messages.shown[0].text;
    EXPECT_TRUE(library.attempts.empty());
    EXPECT_EQ(host.exitCode, 1);
  }
}

// A folder given as the file (dropped on the program, or after "/") is
// there: it is said to be a folder, and where to convert it, whatever the
// library made of the load.
TEST_F(SaveCommand, FolderGivenAsTheFileIsNamedAsAFolder) {
  for (const std::wstring& folder : {std::wstring(L"C:\\Pictures"), std::wstring(L"C:\\Pictures\\")}) {
    for (const std::int16_t status : {std::int16_t{2}, std::int16_t{8}}) {
      SCOPED_TRACE(testing::Message() << status);
      FreshFakes();
      files.folders.insert(folder);
      library.statuses[folder] = status;
      StoreSetting("DefaultQuality", "1");  // converts at once
      MakeForm(L"/" + folder);
      EXPECT_TRUE(Load());
      ASSERT_EQ(messages.shown.size(), 1u);
      const std::wstring& text = messages.shown[0].text;
      EXPECT_EQ(text.find(L"\"" + folder + L"\" is a folder"), 0u) << text;
      EXPECT_TRUE(Names(text, L"\"Batch Convert to jpeg\"")) << text;
      EXPECT_FALSE(Names(text, L"does not exist")) << text;
      EXPECT_TRUE(library.attempts.empty());
      EXPECT_EQ(host.exitCode, 1);
    }
  }
}

// An older library without the status export: the one text that names
// every likely cause.
TEST_F(SaveCommand, FailedLoadFromAnOlderLibraryKeepsTheGenericText) {
  library.hasStatusExport = false;
  Open(kSource, false);
  EXPECT_TRUE(Press());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            L"\"" + kSource + L"\" could not be read: it is missing, damaged, or not a picture of a known kind.");
  EXPECT_EQ(host.exitCode, 1);
}

TEST_F(SaveCommand, OlderLibraryStillConverts) {
  library.hasStatusExport = false;
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{kPlain});
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(host.exitCode, 0);
}

// A status that says the load failed wins over a picture the library kept
// from before.
TEST_F(SaveCommand, FailedStatusIsNeverSavedAsTheEarlierPicture) {
  library.keepsPictureOnFailedLoad = true;
  library.pictures[L"C:\\p\\dog.gif"] = {10, 10};
  library.NViewLibLoad(L"C:\\p\\dog.gif", 0);
  library.pictures[kSource] = {100, 50};
  library.statuses[kSource] = 8;
  MakeForm(L"/" + kSource);
  ASSERT_FALSE(Load());
  EXPECT_TRUE(Press());
  EXPECT_TRUE(library.attempts.empty());
}

TEST_F(SaveCommand, IncompletePictureIsConvertedAndSaidSoAfterTheSave) {
  library.statuses[kSource] = 1;
  Open(kSource);
  std::size_t savesWhenShown = 99;
  EXPECT_TRUE(Press());
  EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{kPlain});
  ASSERT_EQ(messages.shown.size(), 1u);
  savesWhenShown = library.saves.size();
  EXPECT_EQ(savesWhenShown, 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, L"\"" + kSource + L"\"")) << messages.shown[0].text;
  EXPECT_TRUE(Names(messages.shown[0].text, L"incomplete")) << messages.shown[0].text;
  EXPECT_TRUE(Names(messages.shown[0].text, L"missing")) << messages.shown[0].text;
  EXPECT_EQ(host.exitCode, 0);  // converted
  EXPECT_EQ(host.destroys, 1);
}

// Each cause of a failed write gets its own words, naming the file; a cause
// the library does not name keeps the text of the likely ones.
TEST_F(SaveCommand, FailedSaveNamesItsCause) {
  const StatusCase cases[] = {
      {2, L"could not be written: it is in use by another program"},
      {3, L"could not be written: a folder of that name is in its place"},
      {4, L"could not be written: there is not enough memory for a picture this large"},
      {5, L"could not be written: access to the folder or the file was denied"},
      {6, L"could not be written: the disk is full"},
      {7, L"could not be written: its folder does not exist"},
      {8, L"could not be written. The folder may be read-only or the disk full"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.status);
    FreshFakes();
    library.unwritable = {kPlain};
    library.saveStatuses[kPlain] = c.status;
    Open(kSource);
    EXPECT_TRUE(Press());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(Names(messages.shown[0].text, L"The JPEG file \"" + kPlain + L"\" " + c.says))
        << messages.shown[0].text;
    EXPECT_EQ(host.exitCode, 1);
  }
  // An older library, without the status exports.
  files = {};
  messages = {};
  host = {};
  library = {};
  library.hasStatusExport = false;
  library.unwritable = {kPlain};
  library.saveStatuses[kPlain] = 2;
  Open(kSource);
  EXPECT_TRUE(Press());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, L"The folder may be read-only or the disk full")) << messages.shown[0].text;
}

// A JPEG that names itself as output is never replaced by a picture that
// did not load whole, with or without the question; another kind of
// incomplete source (above) still converts beside itself.
TEST_F(SaveCommand, IncompleteJpegIsNotWrittenOverItself) {
  const std::wstring jpeg = L"C:\\p\\photo.jpg", upper = L"C:\\p\\PHOTO.JPG";
  for (const std::wstring& source : {jpeg, upper}) {
    for (const bool dontPrompt : {false, true}) {
      SCOPED_TRACE(::testing::PrintToString(source) + (dontPrompt ? " without a question" : " with the question"));
      FreshFakes();
      files.files[source] = 4000;
      library.statuses[source] = 1;
      messages.answers = {rt::MessageBoxService::kYes};
      Open(source);
      form->bPrompt.SetValue(dontPrompt ? 1 : 0);
      EXPECT_TRUE(Press());
      EXPECT_TRUE(library.attempts.empty());
      EXPECT_EQ(files.files[source], 4000);
      ASSERT_EQ(messages.shown.size(), 1u) << "no question: the failure alone";
      EXPECT_TRUE(Names(messages.shown[0].text, L"\"" + source + L"\" was not converted")) << messages.shown[0].text;
      EXPECT_EQ(host.exitCode, 1);
    }
  }
}

TEST_F(SaveCommand, ExitCodeSaysWhetherTheFileWasConverted) {
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_EQ(host.exitCode, 0);

  files = {};
  host = {};
  library.unwritable = {kPlain};
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_EQ(host.exitCode, 1);

  files = {};
  host = {};
  files.files[kPlain] = 700;
  messages.answers = {rt::MessageBoxService::kCancel};
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_EQ(host.exitCode, 1) << "cancelled: not converted";
}

// The fallback writes the same JPEG to the same place: where that place
// takes no file it cannot help, and the temporary bitmap is not written.
TEST_F(SaveCommand, FallbackOnlyWhereTheDestinationCanBeWritten) {
  surface.library = &library;
  library.directSaveFailures = 1;
  files.unwritableAt = {kPlain};
  Open(kSource);
  EXPECT_TRUE(Press());
  EXPECT_TRUE(surface.savedTo.empty());
  EXPECT_EQ(files.tempCount, 0);
  EXPECT_EQ(library.attempts.size(), 1u);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(Names(messages.shown[0].text, kPlain));
}

}  // namespace
