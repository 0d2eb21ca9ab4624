// "Save and Install" and "Uninstall": the Explorer verbs, the two quality
// settings, and the image library in the system folder.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace {

using fakes::FormFixture;

// Appended to the key that owns a file type, so "HKCR\\giffile" gives
// "HKCR\\giffile\\shell\\Convert to jpeg"; the command text sits one level lower, in "Command".
// The folder verb's name contains the same words, which lets one search find both kinds.
const std::string kVerb = "\\shell\\Convert to jpeg";
const std::string kFolderVerb = "HKCR\\Directory\\shell\\Batch Convert to jpeg";
const std::string kGifOpen = "HKCR\\giffile\\shell\\open\\command";
const std::wstring kSystem = L"C:\\Windows\\system32";
const std::wstring kSystemLibrary = L"C:\\Windows\\system32\\NViewLib.dll";
const std::wstring kBesideLibrary = L"C:\\Tools\\NViewLib.dll";
// Expected character for character. Both paths are quoted so that folders with blanks stay whole,
// and /y lets the move replace an existing library without asking.
const std::wstring kMove =
    L"\"C:\\Windows\\system32\\cmd.exe\" /c move /y \"C:\\Tools\\NViewLib.dll\" "
    L"\"C:\\Windows\\system32\\NViewLib.dll\"";

// Where each extension's verb goes: three types share Paint's class, two have
// their own, ".tga" has no key and ".pcx" a class that is not text.
const std::vector<std::string> kVerbOwners = {"HKCR\\Paint.Picture", "HKCR\\jpegfile", "HKCR\\giffile",
                                              "HKCR\\SystemFileAssociations\\.tga",
                                              "HKCR\\SystemFileAssociations\\.pcx"};

// Each test starts from a loaded form, a registry with a mix of file classes and a library beside
// the program, and nothing installed yet. Presses go through Ends, so a false result means the
// window is still open.
class Install : public FormFixture {
 protected:
  void SetUp() override {
    registry.Put("HKCR\\.bmp", "", "Paint.Picture");
    registry.Put("HKCR\\.dib", "", "Paint.Picture");
    registry.Put("HKCR\\.rle", "", "Paint.Picture");
    registry.Put("HKCR\\.jpg", "", "jpegfile");
    registry.Put("HKCR\\.gif", "", "giffile");
    // The class name is stored as REG_EXPAND_SZ, not REG_SZ. The tests expect it not to be
    // followed: the .pcx verb belongs under SystemFileAssociations, not under pcxfile.
    registry.Put("HKCR\\.pcx", "", "pcxfile", rt::RegistryApi::kRegExpandSz);
    // This open command and the folder's "find" verb below belong to other programs; later tests
    // check that they survive.
    registry.Put(kGifOpen, "", "\"C:\\Viewer\\view.exe\" \"%1\"");
    registry.Put("HKCR\\Directory\\shell\\find\\command", "", "explorer.exe");
    files.files[kBesideLibrary] = 90000;
    MakeForm();
    ASSERT_FALSE(Load());
  }
  bool PressInstall() {
    return Ends([&] { form->Install_Click(); });
  }
  bool PressUninstall() {
    return Ends([&] { form->Uninstall_Click(); });
  }
  // Every key of ours left in the registry.
  std::set<std::string> VerbKeys() const {
    std::set<std::string> keys;
    for (const std::string& key : registry.Keys()) {
      // Matches the verb keys and their command subkeys, for files and folders alike, wherever
      // they are. A verb placed under the wrong owner therefore shows up too.
      if (key.find("Convert to jpeg") != std::string::npos) keys.insert(key);
    }
    return keys;
  }
  std::vector<std::string> WritesTo(const std::string& key) const {
    std::vector<std::string> writes;
    for (const std::string& entry : registry.writeLog) {
      if (entry == key + "|") writes.push_back(entry);
    }
    return writes;
  }
};

// Compares the whole set of verb keys, five owners and the folder with two keys each, 12 in all,
// so a surplus key fails as well as a missing one. The write log then fixes the order.
TEST_F(Install, RegistersEveryVerbUnderItsClass) {
  EXPECT_FALSE(PressInstall());
  std::set<std::string> expected;
  for (const std::string& owner : kVerbOwners) {
    expected.insert(owner + kVerb);
    expected.insert(owner + kVerb + "\\Command");
    EXPECT_EQ(registry.Text(owner + kVerb + "\\Command", ""), "\"C:\\Tools\\dodozuzado.exe\" /%1") << owner;
    EXPECT_EQ(registry.Get(owner + kVerb + "\\Command", "")->type, rt::RegistryApi::kRegSz);
  }
  expected.insert(kFolderVerb);
  expected.insert(kFolderVerb + "\\command");
  EXPECT_EQ(VerbKeys(), expected);
  // The leading "?" is what app::ParseCommandLine takes as batch mode, while the "/" of the file
  // verbs selects a single file. Changing either text means changing the parser with it.
  EXPECT_EQ(registry.Text(kFolderVerb + "\\command", ""), "\"C:\\Tools\\dodozuzado\" ?%1");

  // In the order of the extensions; the shared class once for each of its three.
  const std::string c = "\\Command|";
  // Log entries read key|value name, and a default value has an empty name, hence the bare "|" at
  // the end. Seven extensions give seven verb writes although there are only five owners, because
  // Paint.Picture is written three times.
  EXPECT_EQ(registry.writeLog,
            (std::vector<std::string>{
                kVerbOwners[0] + kVerb + c, kVerbOwners[1] + kVerb + c, kVerbOwners[3] + kVerb + c,
                kVerbOwners[2] + kVerb + c, kVerbOwners[0] + kVerb + c, kVerbOwners[0] + kVerb + c,
                kVerbOwners[4] + kVerb + c, kFolderVerb + "\\command|",
                "HKCU\\Software\\jex\\dodozuzado|DefaultQuality", "HKCU\\Software\\jex\\dodozuzado|LastQualityUsed"}));
  EXPECT_EQ(registry.Text(kGifOpen, ""), "\"C:\\Viewer\\view.exe\" \"%1\"");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(host.destroys, 0);
  EXPECT_EQ(registry.OpenHandles(), 0u);
}

// The form already exists when the folder and name change, so the verb texts must be built at the
// press, not kept from loading. The second folder has no library beside it, and messages are left
// unchecked here.
TEST_F(Install, VerbTextsQuoteTheProgramPath) {
  const struct {
    const wchar_t* folder;
    const wchar_t* name;
    const char* fileVerb;
    const char* folderVerb;
  } cases[] = {
      {L"C:\\Tools", L"dodozuzado", "\"C:\\Tools\\dodozuzado.exe\" /%1", "\"C:\\Tools\\dodozuzado\" ?%1"},
      {L"C:\\Program Files\\DODO zuzado", L"dodo", "\"C:\\Program Files\\DODO zuzado\\dodo.exe\" /%1",
       "\"C:\\Program Files\\DODO zuzado\\dodo\" ?%1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    environment.appPath = c.folder;
    environment.exeName = c.name;
    EXPECT_FALSE(PressInstall());
    EXPECT_EQ(registry.Text("HKCR\\jpegfile" + kVerb + "\\Command", ""), c.fileVerb);
    EXPECT_EQ(registry.Text("HKCR\\SystemFileAssociations\\.tga" + kVerb + "\\Command", ""), c.fileVerb);
    EXPECT_EQ(registry.Text(kFolderVerb + "\\command", ""), c.folderVerb);
  }
}

TEST_F(Install, SavesTheTwoQualitySettings) {
  const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "1"}};
  for (const auto& [check, stored] : cases) {
    form->Check1.SetValue(check);
    // The text is stored as typed: the trailing "x" is neither removed nor refused.
    form->txtQ.UserSetText(L"85x");
    EXPECT_FALSE(PressInstall());
    EXPECT_EQ(Setting("DefaultQuality"), stored);
    EXPECT_EQ(Setting("LastQualityUsed"), "85x");
    EXPECT_FALSE(Setting("LastBatchType").has_value());  // only the two
  }
}

// Compares full registry snapshots, so a second press may rewrite the same values but may not add,
// drop or alter one.
TEST_F(Install, SecondInstallChangesNothing) {
  ASSERT_FALSE(PressInstall());
  const auto first = registry.Snapshot();
  EXPECT_FALSE(PressInstall());
  EXPECT_EQ(registry.Snapshot(), first);
  EXPECT_TRUE(messages.shown.empty());
}

// `present` and `contents` describe the files before the press; `created`, `deleted` and `started`
// are the exact lists expected after it. `contents` matters where two libraries have equal length
// and only their bytes can tell them apart.
struct PlacementCase {
  const char* name;
  std::wstring appPath;
  std::map<std::wstring, std::int64_t> present;
  std::vector<std::wstring> created, deleted, started;
  std::map<std::wstring, std::string> contents = {};
};

TEST_F(Install, PlacesTheLibraryInTheSystemFolder) {
  // The same folder as kSystem in other letter case. When the program runs from there, the library
  // beside it and the system one are a single file, so deleting the "spare" copy would remove the
  // only one.
  const std::wstring upperSystem = L"C:\\WINDOWS\\System32";
  const PlacementCase cases[] = {
      {"none in the system folder", L"C:\\Tools", {{kBesideLibrary, 90000}}, {}, {}, {kMove}},
      {"empty file there", L"C:\\Tools", {{kBesideLibrary, 90000}, {kSystemLibrary, 0}}, {}, {kSystemLibrary}, {kMove}},
      {"the same library there",
       L"C:\\Tools",
       {{kBesideLibrary, 90000}, {kSystemLibrary, 90000}},
       {},
       {kBesideLibrary},
       {},
       {{kBesideLibrary, "new"}, {kSystemLibrary, "new"}}},
      {"a library there that differs in its bytes",
       L"C:\\Tools",
       {{kBesideLibrary, 90000}, {kSystemLibrary, 90000}},
       {},
       {},
       {kMove},
       {{kBesideLibrary, "new"}, {kSystemLibrary, "old"}}},
      {"a library there of another length",
       L"C:\\Tools",
       {{kBesideLibrary, 90000}, {kSystemLibrary, 80000}},
       {},
       {},
       {kMove}},
      {"a library there and none beside", L"C:\\Tools", {{kSystemLibrary, 90000}}, {}, {kBesideLibrary}, {}},
      {"program in the system folder", kSystem, {{kSystemLibrary, 90000}}, {}, {}, {}},
      {"system folder in other letters", upperSystem, {{kSystemLibrary, 90000}}, {}, {}, {}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    files = {};
    files.files = c.present;
    files.contents = c.contents;
    environment.started.clear();
    environment.appPath = c.appPath;
    EXPECT_FALSE(PressInstall());
    EXPECT_EQ(files.created, c.created);
    EXPECT_EQ(files.deleted, c.deleted);
    EXPECT_EQ(environment.started, c.started);
    // Unless the case expects the system library itself to be deleted, its length must be
    // unchanged. That holds even where a move is started, because the fake only records the
    // command: the 80000 byte library is still 80000 afterwards. The check for an empty list must
    // come first, since `deleted[0]` needs an element.
    if (c.present.contains(kSystemLibrary) && (c.deleted.empty() || c.deleted[0] != kSystemLibrary)) {
      EXPECT_EQ(files.files[kSystemLibrary], c.present.at(kSystemLibrary)) << "system library touched";
    }
    EXPECT_TRUE(messages.shown.empty());
  }
}

// Says which steps of an install are made to fail; the expected result is the same for every row,
// so it is not part of the case.
struct RefusalCase {
  const char* name;
  bool registryReadOnly;
  bool systemFolderRefused;
  bool canStart;
};

// With an empty system folder there is no valid target for the move, so no command may be started
// and no file deleted. The user gets the administrator message instead.
TEST_F(Install, NoSystemFolderStartsNothing) {
  environment.systemDirectory = L"";
  EXPECT_FALSE(PressInstall());
  EXPECT_TRUE(environment.started.empty());
  EXPECT_TRUE(files.deleted.empty());
  EXPECT_TRUE(files.created.empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find(L"administrator"), std::wstring::npos);
}

TEST_F(Install, NoLibraryBesideTheProgramIsSaidAndNothingMoved) {
  // Drops the library that SetUp placed beside the program, leaving none in either folder.
  files = {};
  EXPECT_FALSE(PressInstall());
  EXPECT_TRUE(environment.started.empty());
  EXPECT_EQ(files.files.count(kSystemLibrary), 0u);  // the probe's empty file is gone again
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find(L"NViewLib.dll was not found"), std::wstring::npos);
  // The missing library does not hold back the verbs: they are registered all the same.
  EXPECT_TRUE(registry.HasKey("HKCR\\Directory\\shell\\Batch Convert to jpeg\\command"));
}

// However many steps are refused, one press gives one message; the last row fails both the
// registry and the system folder and still expects a single one.
TEST_F(Install, WhatCannotBeWrittenAsksForAdministrator) {
  const RefusalCase cases[] = {
      {"verbs refused", true, false, true},
      {"system folder refused", false, true, true},
      {"move cannot start", false, false, false},
      {"all refused", true, true, true},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    messages = {};
    registry.readOnlyRoots.clear();
    if (c.registryReadOnly) registry.readOnlyRoots = {"HKCR"};
    files.refused.clear();
    if (c.systemFolderRefused) files.refused[kSystemLibrary] = L"Access is denied.";
    environment.canStart = c.canStart;
    // Earlier rows leave "85" behind, so the value is set to 70 first; finding 85 afterwards
    // proves that this press wrote it.
    registry.Put("HKCU\\Software\\jex\\dodozuzado", "LastQualityUsed", "70");
    // The second and third rows can write under HKCR. Without clearing, their entries would still
    // be in the log when the last row checks that there are none.
    registry.writeLog.clear();

    EXPECT_FALSE(PressInstall());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(L"administrator"), std::wstring::npos) << messages.shown[0].text;
    EXPECT_EQ(Setting("LastQualityUsed"), "85");  // the rest still done
    if (c.registryReadOnly) {
      // Searching backwards from position 0 can only match at the start, so this tests for the
      // prefix "HKCR".
      for (const std::string& write : registry.writeLog) EXPECT_EQ(write.rfind("HKCR", 0), std::string::npos) << write;
    }
  }
}

// Takes over the same starting state under its own suite name. Nothing is installed by SetUp, so a
// test that needs the verbs presses "Save and Install" itself.
class Uninstall : public Install {};

TEST_F(Uninstall, RemovesOnlyTheTwoVerbs) {
  StoreSetting("LastBatchType", "*.gif");
  ASSERT_FALSE(PressInstall());
  // Guards the check after the uninstall, which would pass for nothing if no verb had been there.
  ASSERT_FALSE(VerbKeys().empty());
  const auto settingsBefore = Setting("DefaultQuality");

  EXPECT_FALSE(PressUninstall());
  EXPECT_TRUE(VerbKeys().empty());
  EXPECT_FALSE(registry.HasKey(kFolderVerb));
  EXPECT_EQ(registry.Text(kGifOpen, ""), "\"C:\\Viewer\\view.exe\" \"%1\"");
  EXPECT_TRUE(registry.HasKey("HKCR\\Directory\\shell\\find\\command"));
  // Only the verb's own key goes. The "shell" key above it stays, even though the install brought
  // it into being here, since it may hold verbs of other programs.
  EXPECT_TRUE(registry.HasKey("HKCR\\Paint.Picture\\shell"));
  EXPECT_EQ(Setting("DefaultQuality"), settingsBefore);
  EXPECT_EQ(Setting("LastQualityUsed"), "85");
  EXPECT_EQ(Setting("LastBatchType"), "*.gif");
  EXPECT_EQ(files.files[kBesideLibrary], 90000);  // no library file touched
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(registry.OpenHandles(), 0u);
}

// Removing keys that do not exist must count as success: no message, and no key created while
// looking for them.
TEST_F(Uninstall, WithoutInstallChangesNothing) {
  const auto before = registry.Snapshot();
  EXPECT_FALSE(PressUninstall());
  EXPECT_EQ(registry.Snapshot(), before);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Uninstall, SecondUninstallChangesNothing) {
  ASSERT_FALSE(PressInstall());
  ASSERT_FALSE(PressUninstall());
  // Taken after the first uninstall rather than before the install, because the quality settings
  // and the emptied "shell" keys remain and would make an earlier snapshot differ.
  const auto after = registry.Snapshot();
  EXPECT_FALSE(PressUninstall());
  EXPECT_EQ(registry.Snapshot(), after);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Uninstall, FindsAVerbPlacedBeforeTheTypeGotAClass) {
  ASSERT_FALSE(PressInstall());
  // At install .tga had no class, so its verb went under SystemFileAssociations\\.tga. Now the
  // type resolves to tgafile, and an uninstall that looked only under the current class would
  // leave the old verb behind.
  registry.Put("HKCR\\.tga", "", "tgafile");
  EXPECT_FALSE(PressUninstall());
  EXPECT_TRUE(VerbKeys().empty());
}

}  // namespace
