// "Save and Install" and "Uninstall": the shell integration's procedures,
// and what the user is told of their outcome.
#include "shell/Setup.h"

#include "app/Form1.h"
#include "settings/Settings.h"

namespace app {

void Form1::Install_Click() {
  settings::Settings quality;
  quality.LastQualityUsed = txtQ.Text();
  quality.DefaultQuality = settings::FlagText(Check1.Value());
  const shell::InstallOutcome outcome = shell::Install(registry_, services_.environment, services_.files, quality);
  // A second click meanwhile is not a second install.
  services_.host.DropWaitingInput();
  if (!outcome.everythingWritten || outcome.placement == shell::PlacementResult::SystemFolderUnwritable ||
      outcome.placement == shell::PlacementResult::NotStarted) {
    services_.messages.Show(
        L"The Explorer verbs could not be registered, or the image library could not be placed in the system "
        L"folder. Run DODOzuzado as administrator and press \"Save and Install\" again.",
        form.Caption(), rt::MessageBoxService::kIconError);
  } else if (outcome.placement == shell::PlacementResult::NoLibraryBeside) {
    services_.messages.Show(
        L"The Explorer verbs were registered, but the image library NViewLib.dll was not found "
        L"beside the program in \"" +
            services_.environment.AppPath() + L"\". Put it there and press \"Save and Install\" again.",
        form.Caption(), rt::MessageBoxService::kIconWarning);
  }
}

void Form1::Uninstall_Click() {
  shell::Uninstall(registry_);
  services_.host.DropWaitingInput();
}

}  // namespace app
