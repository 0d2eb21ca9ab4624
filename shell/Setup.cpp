/*
 * Installs and uninstalls without showing anything, leaving the outcome to the caller. Install
 * goes on to the settings and the library after a failed verb, so the outcome covers every step.
 */
#include "shell/Setup.h"

#include "shell/VerbTable.h"

namespace shell {

InstallOutcome Install(settings::Registry& registry, rt::Environment& environment, rt::FileService& files,
                       const settings::Settings& quality) {
  InstallOutcome outcome;
  for (const VerbValue& value : InstallValues(registry, environment.AppPath(), environment.AppExeName())) {
    outcome.everythingWritten &=
        registry.SaveRegString(settings::Registry::HKEY_CLASSES_ROOT_, value.keyPath, L"", value.text);
  }
  outcome.everythingWritten &= quality.SaveQuality(registry);
  outcome.placement = PlaceLibrary(environment, files);
  return outcome;
}

std::vector<std::wstring> Uninstall(settings::Registry& registry) {
  std::vector<std::wstring> keys = UninstallKeys(registry);
  for (const std::wstring& key : keys) registry.DeleteRegKey(settings::Registry::HKEY_CLASSES_ROOT_, key);
  // These are the keys whose deletion was asked for; DeleteRegKey does not tell whether each one
  // went.
  return keys;
}

}  // namespace shell
