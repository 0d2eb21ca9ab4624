// Install and Uninstall called directly, over the fakes: what they write,
// move and remove, and the outcome they hand back for the caller to word.
#include "shell/Setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fakes.h"
#include "settings/Registry.h"
#include "settings/Settings.h"

namespace {

// Runs Install and Uninstall over a fake registry, environment and file set, then checks the keys,
// started commands and deleted files they leave. Install reports two separate things: whether the
// registry writes succeeded and how the library was placed. Uninstall needs the registry alone and
// returns the key paths it clears. The table tests run many rows in one fixture, so each row must
// reset the fakes it changes before it calls Install.
const std::string kSettingsKey = "HKCU\\Software\\jex\\dodozuzado";
const std::string kGifVerb = "HKCR\\giffile\\shell\\Convert to jpeg";
// The fixture gives .gif a class but .tga none, so the .tga verb is expected under
// SystemFileAssociations instead of under a class key.
const std::string kTgaVerb = "HKCR\\SystemFileAssociations\\.tga\\shell\\Convert to jpeg";
const std::string kFolderVerb = "HKCR\\Directory\\shell\\Batch Convert to jpeg";
const std::string kGifOpen = "HKCR\\giffile\\shell\\open\\command";
const std::wstring kSystemLibrary = L"C:\\Windows\\system32\\NViewLib.dll";
// The library's starting place, beside the program; kSystemLibrary is where the move should bring
// it.
const std::wstring kBesideLibrary = L"C:\\Tools\\NViewLib.dll";

class Setup : public ::testing::Test {
 protected:
  Setup() {
    registry.Put("HKCR\\.gif", "", "giffile");
    registry.Put(kGifOpen, "", "\"C:\\Viewer\\view.exe\" \"%1\"");
    files.files[kBesideLibrary] = 90000;
    // The two settings differ, so a test would notice if they were written under each other's
    // names.
    quality.DefaultQuality = L"1";
    quality.LastQualityUsed = L"70";
  }
  shell::InstallOutcome RunInstall() { return shell::Install(access, environment, files, quality); }

  fakes::FakeRegistry registry;
  settings::Registry access{registry};
  fakes::FakeEnvironment environment;
  fakes::FakeFiles files;
  settings::Settings quality;
};

TEST_F(Setup, InstallWritesTheVerbsAndTheTwoQualitySettingsAndStartsTheMove) {
  const shell::InstallOutcome outcome = RunInstall();
  EXPECT_TRUE(outcome.everythingWritten);
  EXPECT_EQ(outcome.placement, shell::PlacementResult::Started);
  EXPECT_EQ(registry.Text(kGifVerb + "\\Command", ""), "\"C:\\Tools\\dodozuzado.exe\" /%1");
  EXPECT_EQ(registry.Text(kTgaVerb + "\\Command", ""), "\"C:\\Tools\\dodozuzado.exe\" /%1");
  // The folder verb's command differs from the file verbs': the program is named without .exe, and
  // a ? instead of a / marks the argument.
  EXPECT_EQ(registry.Text(kFolderVerb + "\\command", ""), "\"C:\\Tools\\dodozuzado\" ?%1");
  EXPECT_EQ(registry.Text(kSettingsKey, "DefaultQuality"), "1");
  EXPECT_EQ(registry.Text(kSettingsKey, "LastQualityUsed"), "70");
  EXPECT_FALSE(registry.Text(kSettingsKey, "LastBatchType").has_value());  // the quality settings only
  EXPECT_EQ(registry.Text(kGifOpen, ""), "\"C:\\Viewer\\view.exe\" \"%1\"");
  ASSERT_EQ(environment.started.size(), 1u);
  // The move is left to a started command, so its command line is checked here, not a moved file.
  // Started therefore says that the move was launched, not that it finished.
  EXPECT_NE(environment.started[0].find(L"move /y \"" + kBesideLibrary + L"\""), std::wstring::npos);
  EXPECT_EQ(registry.OpenHandles(), 0u);
}

// Each refusal is reported, and what could be done still is.
TEST_F(Setup, InstallReportsWhatItCouldNotWriteAndDoesTheRest) {
  // everythingWritten speaks for the registry only: in the last row the system folder is refused,
  // yet it stays true and the placement alone carries the failure.
  const struct {
    const char* name;
    const char* readOnlyRoot;
    bool systemFolderRefused;
    bool everythingWritten;
    shell::PlacementResult placement;
    bool verbsWritten, qualityWritten;
  } cases[] = {
      {"verbs refused", "HKCR", false, false, shell::PlacementResult::Started, false, true},
      {"settings refused", "HKCU", false, false, shell::PlacementResult::Started, true, false},
      {"system folder refused", nullptr, true, true, shell::PlacementResult::SystemFolderUnwritable, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigns into the same object, so access, which was built on it, works on the emptied
    // registry. The fixture's entries go too, which is why the .gif class is put back.
    registry = {};
    registry.Put("HKCR\\.gif", "", "giffile");
    if (c.readOnlyRoot != nullptr) registry.readOnlyRoots = {c.readOnlyRoot};
    files.refused.clear();
    if (c.systemFolderRefused) files.refused[kSystemLibrary] = L"Access is denied.";
    const shell::InstallOutcome outcome = RunInstall();
    EXPECT_EQ(outcome.everythingWritten, c.everythingWritten);
    EXPECT_EQ(outcome.placement, c.placement);
    EXPECT_EQ(registry.HasKey(kFolderVerb + "\\command"), c.verbsWritten);
    EXPECT_EQ(registry.Text(kSettingsKey, "LastQualityUsed").has_value(), c.qualityWritten);
  }
}

TEST_F(Setup, InstallSaysHowTheLibraryWasPlaced) {
  // Where both copies are present they have the same number, 9, so only the contents tell Updated
  // from AlreadyThere. With equal contents the copy beside the program is deleted as surplus. When
  // the program itself runs from the system folder, both paths are one file, and nothing may be
  // deleted.
  const struct {
    const char* name;
    std::wstring appPath;
    std::map<std::wstring, std::int64_t> present;
    std::map<std::wstring, std::string> contents;
    bool canStart;
    shell::PlacementResult placement;
    std::vector<std::wstring> deleted;
  } cases[] = {
      {"none there", L"C:\\Tools", {{kBesideLibrary, 9}}, {}, true, shell::PlacementResult::Started, {}},
      {"another there",
       L"C:\\Tools",
       {{kBesideLibrary, 9}, {kSystemLibrary, 9}},
       {{kBesideLibrary, "new"}, {kSystemLibrary, "old"}},
       true,
       shell::PlacementResult::Updated,
       {}},
      {"the same there",
       L"C:\\Tools",
       {{kBesideLibrary, 9}, {kSystemLibrary, 9}},
       {{kBesideLibrary, "new"}, {kSystemLibrary, "new"}},
       true,
       shell::PlacementResult::AlreadyThere,
       {kBesideLibrary}},
      {"none beside", L"C:\\Tools", {}, {}, true, shell::PlacementResult::NoLibraryBeside, {}},
      {"program in the system folder",
       L"C:\\Windows\\system32",
       {{kSystemLibrary, 9}},
       {},
       true,
       shell::PlacementResult::SameFile,
       {}},
      {"move cannot start", L"C:\\Tools", {{kBesideLibrary, 9}}, {}, false, shell::PlacementResult::NotStarted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the list of deleted files along with the rest, so each row sees its own deletions
    // only.
    files = {};
    files.files = c.present;
    files.contents = c.contents;
    environment.appPath = c.appPath;
    environment.canStart = c.canStart;
    environment.started.clear();
    const shell::InstallOutcome outcome = RunInstall();
    EXPECT_EQ(outcome.placement, c.placement);
    EXPECT_TRUE(outcome.everythingWritten);
    EXPECT_EQ(files.deleted, c.deleted);
  }
}

TEST_F(Setup, UninstallRemovesTheVerbsItNamesAndNothingElse) {
  ASSERT_TRUE(RunInstall().everythingWritten);
  // A verb placed while .tga had no class stays findable once it has one.
  registry.Put("HKCR\\.tga", "", "tgafile");
  // The .tga verb now has two possible homes, and Uninstall must look in both. Install never wrote
  // the one under tgafile, yet the returned list must name it: the list tells which places were
  // cleared, not which held a verb.
  const std::vector<std::wstring> removed = shell::Uninstall(access);
  for (const std::wstring key :
       {L"giffile\\shell\\Convert to jpeg", L"SystemFileAssociations\\.tga\\shell\\Convert to jpeg",
        L"tgafile\\shell\\Convert to jpeg", L"Directory\\shell\\Batch Convert to jpeg"}) {
    EXPECT_NE(std::find(removed.begin(), removed.end(), key), removed.end()) << std::wstring(key);
  }
  // This text is also part of "Batch Convert to jpeg", so one search covers the file verbs and the
  // folder verb.
  for (const std::string& key : registry.Keys()) EXPECT_EQ(key.find("Convert to jpeg"), std::string::npos) << key;
  EXPECT_EQ(registry.Text(kGifOpen, ""), "\"C:\\Viewer\\view.exe\" \"%1\"");
  EXPECT_EQ(registry.Text(kSettingsKey, "LastQualityUsed"), "70");
  // The shell key also holds the open verb, so it must outlive the verb removed from it.
  EXPECT_TRUE(registry.HasKey("HKCR\\giffile\\shell"));
  EXPECT_EQ(registry.OpenHandles(), 0u);

  // With the verbs already gone, a second run must leave the registry exactly as it was.
  const auto after = registry.Snapshot();
  shell::Uninstall(access);
  EXPECT_EQ(registry.Snapshot(), after);
}

}  // namespace
