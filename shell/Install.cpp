// "Save and Install" and "Uninstall": the Explorer verbs, the two quality
// settings, and the image library in the system folder.
#include "app/Form1.h"
#include "settings/SettingsRecord.h"
#include "shell/LibraryPlacement.h"
#include "shell/VerbTable.h"

namespace app {

// Writes the verbs, then the two settings, then places the library. A failed write does not stop
// the later steps; it is remembered in allWritten and told in one message at the end.
void Form1::Install_Click() {
  constexpr auto kClassesRoot = settings::Registry::HKEY_CLASSES_ROOT_;
  constexpr auto kUser = settings::Registry::HKEY_CURRENT_USER_;
  bool allWritten = true;
  for (const shell::VerbValue& value :
       shell::InstallValues(registry_, services_.environment.AppPath(), services_.environment.AppExeName())) {
    // The empty value name stands for the key's default value, which is where Explorer looks up a
    // verb's command.
    allWritten &= registry_.SaveRegString(kClassesRoot, value.keyPath, L"", value.text);
  }
  const std::wstring quality = txtQ.Text();
  // FlagText stores "1" for a check value of 1 and "0" for any other.
  allWritten &= registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kDefaultQuality,
                                        settings::FlagText(Check1.Value()));
  allWritten &= registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kLastQualityUsed, quality);
  const shell::PlacementResult placed = shell::PlaceLibrary(services_.environment, services_.files);
  // A failed write outranks a missing library: if both occur, only this error is shown. Started,
  // Updated, AlreadyThere and SameFile end without a message when everything was written.
  if (!allWritten || placed == shell::PlacementResult::SystemFolderUnwritable ||
      placed == shell::PlacementResult::NotStarted) {
    services_.messages.Show(
        L"The Explorer verbs could not be registered, or the image library could not be placed in the system "
        L"folder. Run DODOzuzado as administrator and press \"Save and Install\" again.",
        form.Caption(), rt::MessageBoxService::kIconError);
  } else if (placed == shell::PlacementResult::NoLibraryBeside) {
    services_.messages.Show(
        L"The Explorer verbs were registered, but the image library NViewLib.dll was not found "
        L"beside the program in \"" +
            services_.environment.AppPath() + L"\". Put it there and press \"Save and Install\" again.",
        form.Caption(), rt::MessageBoxService::kIconWarning);
  }
}

void Form1::Uninstall_Click() {
  // The key list is complete before the first deletion. DeleteRegKey gives no result, so a key
  // that cannot be removed is passed over in silence.
  for (const std::wstring& key : shell::UninstallKeys(registry_)) {
    registry_.DeleteRegKey(settings::Registry::HKEY_CLASSES_ROOT_, key);
  }
}

}  // namespace app
