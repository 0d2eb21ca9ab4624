#pragma once

#include <string>

#include "settings/Registry.h"
#include "settings/SettingsRecord.h"

namespace settings {

// The five settings as the texts stored under the current user's key, in
// the order start-up reads them and shutdown writes them.
struct Settings {
  std::wstring DefaultQuality = L"0";
  std::wstring LastQualityUsed = L"85";
  std::wstring LastBatchType = L"other";
  std::wstring DefaultBatchType;
  std::wstring PromptBatchOverwrite;

  // Each value, or its default text when it cannot be read.
  static Settings Load(Registry& registry);
  // All five, in order.
  void Save(Registry& registry) const;
  // DefaultQuality, then LastQualityUsed: what the save command and the
  // install record. False when either could not be written.
  bool SaveQuality(Registry& registry) const;
};

}  // namespace settings
