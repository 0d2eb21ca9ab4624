// The Registry module over the real registry (Wine's), in a key of its own
// under HKEY_CURRENT_USER that each test removes again.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "runtime/win32/ports/RegistryWin.h"
#include "settings/Registry.h"

namespace {

// Tests settings::Registry, and the RegistryWin adapter beneath it, on real keys. WriteRaw,
// KeyExists and ReadStored go straight to the Win32 calls, so what the module writes can be
// checked without its own reading, and the other way round. All keys lie under base_, which SetUp
// and TearDown delete with everything in it. The module takes wide paths and the adapter narrow
// ones, hence the two forms of the same base path. The module's save reports with a bool, the
// adapter with Win32 error codes where ERROR_SUCCESS is zero.
constexpr auto kUser = settings::Registry::HKEY_CURRENT_USER_;
// Each test has a key of its own right under Software: a shared parent that
// one test deletes while another creates beneath it fails the creation
// (ERROR_KEY_DELETED) when the tests run in parallel.
const char kTestPrefix[] = "Software\\dodozuzado-test-";

class RegistryModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps tests apart and the process id keeps runs apart.
    base_ = std::string(kTestPrefix) + info->name() + "-" + std::to_string(GetCurrentProcessId());
    // Widening char by char is right only for ASCII, which the prefix, the test names and the
    // digits are.
    wideBase_.assign(base_.begin(), base_.end());
    // Clears what a run that ended before its TearDown may have left. The result is ignored
    // because normally there is no such key.
    RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str());
  }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, base_.c_str()); }

  // Stores a value byte for byte, as another program might have.
  void WriteRaw(const std::string& sub, const std::string& name, DWORD type, const std::string& bytes) {
    HKEY key = nullptr;
    // Opens the key, or creates it with any missing parents. The sub path is appended as it
    // stands, so it must be empty or begin with a backslash.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, (base_ + sub).c_str(), &key), ERROR_SUCCESS);
    // The size is exactly that of the given bytes. No terminating zero is added, so each case
    // decides for itself whether there is one.
    ASSERT_EQ(RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  bool KeyExists(const std::string& sub) {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CURRENT_USER, (base_ + sub).c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  // The value as the registry holds it (UTF-16), with its type and size in bytes.
  struct Stored {
    LONG result = 0;
    DWORD type = 0;
    DWORD size = 0;
    std::wstring text;
  };
  // The result is that of the open if it failed, otherwise that of the query; the other fields
  // mean something only when it is ERROR_SUCCESS.
  Stored ReadStored(const std::string& sub, const std::wstring& name) {
    Stored stored;
    HKEY key = nullptr;
    stored.result = RegOpenKeyA(HKEY_CURRENT_USER, (base_ + sub).c_str(), &key);
    if (stored.result != ERROR_SUCCESS) return stored;
    wchar_t data[256] = {};
    // Goes in as the room in the buffer, 512 bytes, and comes back as the bytes stored: one
    // character without a zero gives 2.
    stored.size = sizeof data;
    stored.result =
        RegQueryValueExW(key, name.c_str(), nullptr, &stored.type, reinterpret_cast<BYTE*>(data), &stored.size);
    // Cut by the size and not at a zero, so a stored terminating zero stays visible as a last
    // character.
    stored.text.assign(data, stored.size / sizeof(wchar_t));
    RegCloseKey(key);
    return stored;
  }

  std::string base_;
  std::wstring wideBase_;
  rt::win32::RegistryWin api_;
  // Works through api_, which therefore has to be declared before it.
  settings::Registry registry_{api_};
};

struct RawCase {
  const char* what;
  std::string bytes;
  std::wstring expected;
};

TEST_F(RegistryModuleTest, ReadsTextWithOrWithoutZeroUpToTheFirstZero) {
  // The explicit lengths keep the zeros in the strings: the five bytes of ab, zero, cd must read
  // as ab. The two cases that expect empty text also show that a value without text is not taken
  // for a missing one, which would give the default.
  const RawCase cases[] = {
      {"2 bytes, no zero", std::string("85", 2), L"85"},
      {"3 bytes, terminating zero", std::string("85\0", 3), L"85"},
      {"zero inside", std::string("ab\0cd", 5), L"ab"},
      {"no data", std::string(), L""},
      {"only a zero", std::string("\0", 1), L""},
      {"longer text", std::string("*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle"),
       L"*.bmp;*.gif;*.jpg;*.tga;*.pcx;*.dib;*.rle"},
  };
  for (const RawCase& c : cases) {
    WriteRaw("", "Value", REG_SZ, c.bytes);
    EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"Value", L"default"), c.expected) << c.what;
  }
}

TEST_F(RegistryModuleTest, ValuesOfOtherTypesGiveTheDefault) {
  const DWORD quality = 85;
  WriteRaw("", "Expand", REG_EXPAND_SZ, std::string("85\0", 3));
  WriteRaw("", "Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&quality), sizeof quality));
  WriteRaw("", "Binary", REG_BINARY, std::string("85", 2));
  WriteRaw("", "Multi", REG_MULTI_SZ, std::string("85\0\0", 4));
  // Each value holds 85 in some form, while the default is a different text, so a value converted
  // instead of refused would be noticed.
  for (const wchar_t* name : {L"Expand", L"Number", L"Binary", L"Multi"}) {
    EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, name, L"85 default"), L"85 default") << name;
  }
}

TEST_F(RegistryModuleTest, MissingKeyOrValueGivesTheDefault) {
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_ + L"\\missing", L"DefaultQuality", L"0"), L"0");
  // Makes the key exist, so that the next two reads fail for want of the value and not of the key.
  WriteRaw("", "Other", REG_SZ, "1");
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"DefaultQuality", L"0"), L"0");
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"", L"no class"), L"no class");
}

TEST_F(RegistryModuleTest, DefaultValueOfAKeyIsNamedByTheEmptyName) {
  WriteRaw("\\.bmp", "", REG_SZ, "Paint.Picture");
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_ + L"\\.bmp", L"", L""), L"Paint.Picture");
}

TEST_F(RegistryModuleTest, SaveCreatesTheWholePathAndStoresTheText) {
  ASSERT_FALSE(KeyExists("\\jex"));
  // SetUp deleted the base key too, so this one call has to create it and both levels below.
  EXPECT_TRUE(registry_.SaveRegString(kUser, wideBase_ + L"\\jex\\dodozuzado", L"DefaultQuality", L"1"));
  const Stored stored = ReadStored("\\jex\\dodozuzado", L"DefaultQuality");
  ASSERT_EQ(stored.result, ERROR_SUCCESS);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
  // The count passed is 1 byte; the NT registry (Wine's too) keeps the zero
  // that follows the data in memory, as it does for every program.
  EXPECT_TRUE(stored.text == L"1" || stored.text == std::wstring(L"1\0", 2));
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_ + L"\\jex\\dodozuzado", L"DefaultQuality", L"0"), L"1");
}

TEST_F(RegistryModuleTest, TheAdapterWritesExactlyTheBytesCounted) {
  rt::RegistryApi::Key key = 0;
  ASSERT_EQ(api_.CreateKey(kUser, base_, &key), ERROR_SUCCESS);
  // The byte after the counted one is a 5 and not a zero, so writing too much would show as 85,
  // and no terminating zero can be picked up: one UTF-16 unit is stored.
  const std::uint8_t data[] = {'8', '5'};
  EXPECT_EQ(api_.SetValue(key, "LastQualityUsed", REG_SZ, data, 1), ERROR_SUCCESS);
  api_.CloseKey(key);
  const Stored stored = ReadStored("", L"LastQualityUsed");
  EXPECT_EQ(stored.size, sizeof(wchar_t));
  EXPECT_EQ(stored.text, L"8");
}

TEST_F(RegistryModuleTest, EmptyTextIsStoredWithNoDataAndReadsEmpty) {
  EXPECT_TRUE(registry_.SaveRegString(kUser, wideBase_, L"PromptBatchOverwrite", L""));
  const Stored stored = ReadStored("", L"PromptBatchOverwrite");
  ASSERT_EQ(stored.result, ERROR_SUCCESS);
  EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stored.size, 0u);
  // An existing value without data gives empty text; the default would mean that it was taken as
  // missing.
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"PromptBatchOverwrite", L"default"), L"");
}

TEST_F(RegistryModuleTest, TextRoundTripsThroughTheAnsiCodePage) {
  // Text survives only if the ANSI code page has its characters; the accented letters here are in
  // the Western one.
  for (const wchar_t* text : {L"85", L"Gr\u00f6\u00dfe \u00e9t\u00e9", L"C:\\My Pictures\\a b.gif", L"50.5x"}) {
    registry_.SaveRegString(kUser, wideBase_, L"LastQualityUsed", text);
    EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"LastQualityUsed", L"85"), text);
  }
}

TEST_F(RegistryModuleTest, SaveOverwritesAnExistingValueOfAnotherType) {
  const DWORD number = 7;
  WriteRaw("", "DefaultQuality", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), sizeof number));
  registry_.SaveRegString(kUser, wideBase_, L"DefaultQuality", L"0");
  // A number would read as the default, so getting 0 proves that the save replaced the type along
  // with the data.
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"DefaultQuality", L"default"), L"0");
}

TEST_F(RegistryModuleTest, DeleteRemovesAVerbKeyWithItsCommandSubkey) {
  // The empty value name is the key's default value, where the shell looks for a verb's command
  // line.
  registry_.SaveRegString(kUser, wideBase_ + L"\\shell\\Convert to jpeg\\Command", L"", L"C:\\p\\dodozuzado.exe /%1");
  registry_.SaveRegString(kUser, wideBase_ + L"\\shell\\open\\command", L"", L"keep me");
  ASSERT_TRUE(KeyExists("\\shell\\Convert to jpeg\\Command"));

  // The key still has a subkey, which a plain RegDeleteKey refuses, so the whole tree must go
  // while its neighbour open stays.
  registry_.DeleteRegKey(kUser, wideBase_ + L"\\shell\\Convert to jpeg");

  EXPECT_FALSE(KeyExists("\\shell\\Convert to jpeg\\Command"));
  EXPECT_FALSE(KeyExists("\\shell\\Convert to jpeg"));
  EXPECT_TRUE(KeyExists("\\shell\\open\\command"));
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_ + L"\\shell\\open\\command", L"", L""), L"keep me");
}

TEST_F(RegistryModuleTest, DeletingAMissingKeyChangesNothing) {
  registry_.SaveRegString(kUser, wideBase_, L"Value", L"kept");
  // Not even the parents of this key exist. The base key and its value are checked afterwards
  // because a delete gone astray would hit them.
  registry_.DeleteRegKey(kUser, wideBase_ + L"\\Directory\\shell\\Batch Convert to jpeg");
  EXPECT_TRUE(KeyExists(""));
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_, L"Value", L""), L"kept");
}

// A key path that names the root itself (nothing, or only separators) must
// never empty the root.
TEST_F(RegistryModuleTest, TreeDeleteRefusesAPathNamingTheRootItself) {
  registry_.SaveRegString(kUser, wideBase_ + L"\\child", L"Value", L"kept");
  rt::RegistryApi::Key base = 0;
  // The test's own key serves as the root, so a delete that did empty its root would cost only
  // this test's data and not the user's whole hive.
  ASSERT_EQ(api_.OpenKey(kUser, base_, &base), ERROR_SUCCESS);
  EXPECT_NE(api_.DeleteKeyTree(base, ""), ERROR_SUCCESS);
  EXPECT_NE(api_.DeleteKeyTree(base, "\\"), ERROR_SUCCESS);
  api_.CloseKey(base);
  EXPECT_TRUE(KeyExists("\\child"));
}

// The ANSI calls end a name at its first zero: a name with a zero inside
// must not reach the shorter name instead.
TEST_F(RegistryModuleTest, NamesWithAZeroInsideAreRefused) {
  registry_.SaveRegString(kUser, wideBase_ + L"\\a", L"Value", L"kept");
  rt::RegistryApi::Key key = 0;
  // The zero is added as a string of length one because a literal would end there. Cut at the
  // zero, the path would name \b, which must not come into being.
  EXPECT_NE(api_.CreateKey(kUser, base_ + "\\b" + std::string(1, '\0') + "c", &key), ERROR_SUCCESS);
  EXPECT_EQ(key, 0u);
  EXPECT_FALSE(KeyExists("\\b"));
  EXPECT_NE(api_.DeleteKeyTree(kUser, base_ + "\\a" + std::string(1, '\0') + "x"), ERROR_SUCCESS);
  EXPECT_TRUE(KeyExists("\\a"));
  ASSERT_EQ(api_.OpenKey(kUser, base_ + "\\a", &key), ERROR_SUCCESS);
  const std::uint8_t data[] = {'x'};
  // The length 7 covers Value, the zero and y. Cut short, the name would be Value, and the kept
  // text would be replaced by x.
  EXPECT_NE(api_.SetValue(key, std::string("Value\0y", 7), REG_SZ, data, 1), ERROR_SUCCESS);
  api_.CloseKey(key);
  EXPECT_EQ(registry_.GetRegString(kUser, wideBase_ + L"\\a", L"Value", L""), L"kept");
}

TEST_F(RegistryModuleTest, QueryAndSetOnNoKeyFail) {
  // Zero is also what a failed CreateKey leaves in the key above, so a caller that goes on with it
  // must get an error here.
  std::uint32_t type = 0, size = 0;
  EXPECT_NE(api_.QueryValue(0, "Value", &type, nullptr, &size), ERROR_SUCCESS);
  const std::uint8_t data[] = {'1'};
  EXPECT_NE(api_.SetValue(0, "Value", REG_SZ, data, 1), ERROR_SUCCESS);
}

}  // namespace
