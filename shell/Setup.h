#pragma once

#include <string>
#include <vector>

#include "runtime/Platform.h"
#include "settings/Registry.h"
#include "settings/Settings.h"
#include "shell/LibraryPlacement.h"

namespace shell {

struct InstallOutcome {
  bool everythingWritten = true;  // every verb and both quality settings
  PlacementResult placement = PlacementResult::NotStarted;
};

// "Save and Install": the file verb under each extension's class, the
// folder verb, the two quality settings of `quality`, and the library in the
// system folder.
InstallOutcome Install(settings::Registry& registry, rt::Environment& environment, rt::FileService& files,
                       const settings::Settings& quality);

// "Uninstall": removes both verbs with their command keys; gives the keys
// it removed. Settings and library files stay.
std::vector<std::wstring> Uninstall(settings::Registry& registry);

}  // namespace shell
