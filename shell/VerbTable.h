#pragma once

#include <string>
#include <vector>

#include "settings/Registry.h"

namespace shell {

// The picture extensions that get the file verb, in the order they are handled.
inline const std::vector<std::wstring> kExtensions = {L".bmp", L".jpg", L".tga", L".gif", L".rle", L".dib", L".pcx"};

inline const std::wstring kFileVerb = L"Convert to jpeg";
inline const std::wstring kFolderVerbKey = L"Directory\\shell\\Batch Convert to jpeg";

// One registry change of the install: the key's default value.
struct VerbValue {
  std::wstring keyPath;
  std::wstring text;
};

// The key under which an extension's file verb lives: under its file class,
// or, for an extension with no class, under the registry's place for verbs
// that apply whichever program owns the type.
std::wstring FileVerbKey(const std::wstring& extension, const std::wstring& fileClass);

// Every value the install writes, for a program in `folder` named `name`.
// The program's path is quoted so that a folder with blanks starts it and
// no other program.
std::vector<VerbValue> InstallValues(settings::Registry& registry, const std::wstring& folder,
                                     const std::wstring& name);

// Every key the uninstall removes, each with its command subkey.
std::vector<std::wstring> UninstallKeys(settings::Registry& registry);

}  // namespace shell
