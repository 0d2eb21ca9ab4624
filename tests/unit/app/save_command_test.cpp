// The save command: output name, overwrite policy, the write, the recorded
// settings, and what a failed conversion tells the user.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FormFixture.h"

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
  // Path to length in bytes. A length of 0 matters: an empty file counts as free and raises no
  // question.
  std::map<std::wstring, std::int64_t> present;
  bool dontPrompt;
  std::vector<int> answers;
  std::wstring output;
  bool asked;
  // Files the command creates while testing whether a name can be written, in order. Together with
  // deletedByProbes it pins what happens on disk before the JPEG itself is written.
  std::vector<std::wstring> madeByProbes;
  std::vector<std::wstring> deletedByProbes;
};

TEST_F(SaveCommand, OutputPathByOverwritePolicy) {
  const int yes = rt::MessageBoxService::kYes, no = rt::MessageBoxService::kNo;
  // With no cat.jpg, the probe creates it and deletes it again before the write, so both lists
  // name it. An empty cat.jpg is only deleted. After "No", the probe's new cat_2.jpg is kept until
  // the JPEG replaces it, so it is in the created list alone.
  const PolicyCase cases[] = {
      {"dont-prompt ticked replaces", {{kPlain, 700}}, true, {}, kPlain, false, {}, {}},
      {"missing output", {}, false, {}, kPlain, false, {kPlain}, {kPlain}},
      {"empty output", {{kPlain, 0}}, false, {}, kPlain, false, {}, {kPlain}},
      {"Yes replaces", {{kPlain, 700}}, false, {yes}, kPlain, true, {}, {}},
      {"No takes _2", {{kPlain, 700}}, false, {no}, kSecond, true, {kSecond}, {}},
      {"No skips taken numbers", {{kPlain, 700}, {kSecond, 700}}, false, {no}, kThird, true, {kThird}, {}},
      {"No takes an empty numbered file", {{kPlain, 700}, {kSecond, 0}}, false, {no}, kSecond, true, {}, {}},
  };
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    files = {};
    library.saves.clear();
    messages = {};
    files.files = c.present;
    messages.answers.assign(c.answers.begin(), c.answers.end());
    Open(kSource);
    // Must follow Open: Load fills this box from the stored setting, and the case before wrote its
    // own value there when its form unloaded.
    form->bPrompt.SetValue(c.dontPrompt ? 1 : 0);

    EXPECT_TRUE(Press());
    EXPECT_EQ(form->txtFile.Text(), c.output);
    EXPECT_EQ(SavedPaths(), std::vector<std::wstring>{c.output});
    // 1000 is the length the fake library gives a written JPEG, so a leftover probe file of length
    // 0 would fail here.
    EXPECT_EQ(files.files[c.output], 1000);  // written after the probe's empty file went
    EXPECT_EQ(files.created, c.madeByProbes);
    EXPECT_EQ(files.deleted, c.deletedByProbes);
    for (const auto& [path, length] : c.present) {
      if (path != c.output) {
        EXPECT_EQ(files.files[path], length) << "probed file changed";
      }
    }
    // Numbering starts at _2; cat_1.jpg is neither tried nor left behind.
    EXPECT_EQ(files.files.count(L"C:\\p\\cat_1.jpg"), 0u);
    ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(messages.shown[0].text, L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort");
      EXPECT_EQ(messages.shown[0].title, L"Output File Exists");
      EXPECT_EQ(messages.shown[0].style, 3);
    }
  }
}

TEST_F(SaveCommand, OutputNameDropsTheLastFourCharacters) {
  // The name is cut by length, not at the dot. "a.jpeg" loses "jpeg" and keeps its dot, giving
  // "a..jpg"; "README" loses "ADME" and gives "RE.jpg"; "a.gi" is used up entirely and leaves
  // ".jpg".
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\Pictures\\cat.gif", L"C:\\Pictures\\cat.jpg"},
      {L"C:\\Pictures\\CAT.GIF", L"C:\\Pictures\\CAT.jpg"},
      {L"C:\\p\\a.jpeg", L"C:\\p\\a..jpg"},
      {L"C:\\p\\README", L"C:\\p\\RE.jpg"},
      {L"a.gi", L".jpg"},
  };
  for (const auto& [source, output] : cases) {
    SCOPED_TRACE(source);
    library.saves.clear();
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
  // "C:x" has three characters, fewer than the four that are cut from a name, so no output name
  // can be formed.
  const FailureCase cases[] = {
      {"path too short", L"C:x", true, true, {}, {}, L"C:x", 0},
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
    files = {};
    messages = {};
    host = {};
    library = {};
    // Resetting the library also drops its link to the fake file system, so the link has to be set
    // again. The reset clears the registered pictures too, without which the unloadable case would
    // find cat.gif from the case before.
    library.files = &files;
    library.present = c.libraryPresent;
    library.unwritable = c.unwritable;
    files.refused = c.refused;
    Open(c.source, c.loadable);

    EXPECT_TRUE(Press());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(Names(messages.shown[0].text, c.named)) << messages.shown[0].text;
    // The single message must be the failure itself, not the overwrite question.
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
