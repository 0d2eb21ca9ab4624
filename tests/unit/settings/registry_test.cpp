// The Registry module, byte for byte, over a registry that keeps raw bytes.
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// Checks reading, writing and deleting of text values through settings::Registry over an in-memory
// registry. The tests seed and inspect the fake with narrow paths that begin with the root's short
// name, while the module is called with a root constant and a wide path, so both spellings must
// name the same key. Each test starts with an empty fake from the fixture, and several end by
// checking that no key handle is left open.
constexpr auto kUser = settings::Registry::HKEY_CURRENT_USER_;
constexpr auto kClasses = settings::Registry::HKEY_CLASSES_ROOT_;
// Read spells this same key as a root and a wide path; change the two together.
const std::string kKey = "HKCU\\Software\\jex\\dodozuzado";

class RegistryModule : public ::testing::Test {
 protected:
  fakes::FakeRegistry api;
  // Built from api, which must stay declared above it because members are constructed in
  // declaration order.
  settings::Registry registry{api};
  // No stored case reads as "dflt", so a result of "dflt" can only be the fallback.
  std::wstring Read(const std::wstring& name, const std::wstring& fallback = L"dflt") {
    return registry.GetRegString(kUser, L"Software\\jex\\dodozuzado", name, fallback);
  }
};

TEST_F(RegistryModule, ReadsStoredTexts) {
  struct Case {
    std::string bytes;
    std::uint32_t type;
    const wchar_t* read;
  };
  // Texts with an inner zero are given an explicit length; built from the bare literal, "ab\0cd"
  // would stop at "ab" and the case would test nothing.
  const Case cases[] = {
      {"85", rt::RegistryApi::kRegSz, L"85"},
      {std::string("85\0", 3), rt::RegistryApi::kRegSz, L"85"},    // with a terminating zero
      {std::string("ab\0cd", 5), rt::RegistryApi::kRegSz, L"ab"},  // cut at the first zero
      {std::string("\0x", 2), rt::RegistryApi::kRegSz, L""},
      {"", rt::RegistryApi::kRegSz, L""},  // empty, not the default
      {"85", rt::RegistryApi::kRegExpandSz, L"dflt"},
      {std::string("\x55\0\0\0", 4), rt::RegistryApi::kRegDword, L"dflt"},  // a whole DWORD, not one byte
      {"\xc3\xa9t\xc3\xa9", rt::RegistryApi::kRegSz, L"\u00e9t\u00e9"},     // ANSI (UTF-8) back to wide
  };
  for (const auto& c : cases) {
    api.Put(kKey, "LastQualityUsed", c.bytes, c.type);
    EXPECT_EQ(Read(L"LastQualityUsed"), c.read) << c.bytes.size();
  }
  // Covers the refused types too: a read that ends in the default must also close its key.
  EXPECT_EQ(api.OpenHandles(), 0u);
}

TEST_F(RegistryModule, LongValueWithLateZeroReads) {
  // The zero at 39000 of 40000 bytes sets the expected length: a shorter result means the value
  // was cut by a buffer, a longer one that the zero was passed over.
  std::string bytes(40000, 'a');
  bytes[39000] = '\0';
  api.Put(kKey, "LastQualityUsed", bytes);
  EXPECT_EQ(Read(L"LastQualityUsed").size(), 39000u);
}

TEST_F(RegistryModule, MissingKeyOrValueGivesTheDefault) {
  EXPECT_EQ(Read(L"DefaultQuality", L"0"), L"0");
  // The key now exists without the value asked for; before this line the key itself was missing.
  api.Put(kKey, "Other", "x");
  EXPECT_EQ(Read(L"DefaultQuality", L"0"), L"0");
  EXPECT_EQ(registry.GetRegString(kClasses, L".pcx", L"", L""), L"");
  // An empty value name addresses the key's default value, where a file extension keeps its class.
  api.Put("HKCR\\.bmp", "", "Paint.Picture");
  EXPECT_EQ(registry.GetRegString(kClasses, L".bmp", L"", L""), L"Paint.Picture");
}

TEST_F(RegistryModule, WritesWithoutTerminatingZeroCreatingThePath) {
  EXPECT_TRUE(registry.SaveRegString(kUser, L"Software\\jex\\dodozuzado", L"DefaultQuality", L"1"));
  const auto value = api.Get(kKey, "DefaultQuality");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, rt::RegistryApi::kRegSz);
  EXPECT_EQ(value->data, std::vector<std::uint8_t>{'1'});
  EXPECT_TRUE(api.HasKey("HKCU\\Software\\jex"));
  registry.SaveRegString(kUser, L"Software\\jex\\dodozuzado", L"Empty", L"");
  EXPECT_TRUE(api.Get(kKey, "Empty")->data.empty());
  EXPECT_EQ(Read(L"Empty"), L"");
  EXPECT_EQ(api.OpenHandles(), 0u);
}

TEST_F(RegistryModule, FailedWriteChangesNothing) {
  api.readOnlyRoots = {"HKCR"};
  EXPECT_FALSE(registry.SaveRegString(kClasses, L"giffile\\shell\\Convert to jpeg\\Command", L"", L"x"));
  EXPECT_FALSE(registry.SaveRegString(kClasses, L"\\shell\\Convert to jpeg\\Command", L"", L"x"));
  // Not even the upper keys of the refused paths may be left behind.
  EXPECT_TRUE(api.Keys().empty());
}

TEST_F(RegistryModule, SeveralValuesOfOneKeyAreWrittenInOrderThroughOneOpening) {
  api.Put(kKey, "LastQualityUsed", "50");
  EXPECT_TRUE(registry.SaveRegStrings(kUser, L"Software\\jex\\dodozuzado",
                                      {{L"DefaultQuality", L"1"}, {L"LastQualityUsed", L"85"}, {L"Empty", L""}}));
  // The log shows the order of the writes, which the stored values alone could not.
  EXPECT_EQ(api.writeLog,
            (std::vector<std::string>{kKey + "|DefaultQuality", kKey + "|LastQualityUsed", kKey + "|Empty"}));
  EXPECT_EQ(api.keysCreated, 1u);
  EXPECT_EQ(api.OpenHandles(), 0u);
  EXPECT_EQ(api.Get(kKey, "LastQualityUsed")->data, (std::vector<std::uint8_t>{'8', '5'}));
  EXPECT_TRUE(api.Get(kKey, "Empty")->data.empty());

  api.readOnlyRoots = {"HKCR"};
  EXPECT_FALSE(registry.SaveRegStrings(kClasses, L"giffile\\shell", {{L"", L"x"}, {L"a", L"y"}}));
  EXPECT_FALSE(api.HasKey("HKCR\\giffile"));
  EXPECT_EQ(api.OpenHandles(), 0u);
}

TEST_F(RegistryModule, DeleteRemovesSubkeysAndIgnoresMissingKeys) {
  api.Put("HKCR\\giffile\\shell\\Convert to jpeg\\Command", "", "x");
  api.Put("HKCR\\giffile\\shell\\open\\command", "", "y");
  // The key still has a Command subkey, which the plain Windows RegDeleteKey would refuse to
  // delete. The neighbouring open verb under the same shell key must survive.
  registry.DeleteRegKey(kClasses, L"giffile\\shell\\Convert to jpeg");
  EXPECT_FALSE(api.HasKey("HKCR\\giffile\\shell\\Convert to jpeg"));
  EXPECT_FALSE(api.HasKey("HKCR\\giffile\\shell\\Convert to jpeg\\Command"));
  EXPECT_TRUE(api.HasKey("HKCR\\giffile\\shell\\open\\command"));
  registry.DeleteRegKey(kClasses, L"nothing\\here");
  EXPECT_TRUE(api.HasKey("HKCR\\giffile\\shell\\open\\command"));
}

}  // namespace
