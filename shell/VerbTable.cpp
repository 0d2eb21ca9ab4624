#include "shell/VerbTable.h"

namespace shell {

namespace {

constexpr auto kClassesRoot = settings::Registry::HKEY_CLASSES_ROOT_;

std::wstring FileClass(settings::Registry& registry, const std::wstring& extension) {
  return registry.GetRegString(kClassesRoot, extension, L"", L"");
}

}  // namespace

std::wstring FileVerbKey(const std::wstring& extension, const std::wstring& fileClass) {
  const std::wstring owner = fileClass.empty() ? L"SystemFileAssociations\\" + extension : fileClass;
  return owner + L"\\shell\\" + kFileVerb;
}

std::vector<VerbValue> InstallValues(settings::Registry& registry, const std::wstring& folder,
                                     const std::wstring& name) {
  const std::wstring program = L"\"" + folder + L"\\" + name;
  std::vector<VerbValue> values;
  values.reserve(kExtensions.size() + 1);  // a verb per extension and the folder verb
  for (const std::wstring& extension : kExtensions) {
    values.push_back({FileVerbKey(extension, FileClass(registry, extension)) + L"\\Command", program + L".exe\" /%1"});
  }
  values.push_back({kFolderVerbKey + L"\\command", program + L"\" ?%1"});
  return values;
}

std::vector<std::wstring> UninstallKeys(settings::Registry& registry) {
  std::vector<std::wstring> keys;
  for (const std::wstring& extension : kExtensions) {
    const std::wstring fileClass = FileClass(registry, extension);
    keys.push_back(FileVerbKey(extension, fileClass));
    // A verb placed while the type had no class stays findable after a
    // program has claimed the type since.
    if (!fileClass.empty()) keys.push_back(FileVerbKey(extension, L""));
  }
  keys.push_back(kFolderVerbKey);
  return keys;
}

}  // namespace shell
