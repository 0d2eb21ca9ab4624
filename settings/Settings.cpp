#include "settings/Settings.h"

namespace settings {

namespace {

constexpr auto kUser = Registry::HKEY_CURRENT_USER_;

}  // namespace

Settings Settings::Load(Registry& registry) {
  const Settings defaults;
  Settings stored;
  stored.DefaultQuality = registry.GetRegString(kUser, kSettingsKey, kDefaultQuality, defaults.DefaultQuality);
  stored.LastQualityUsed = registry.GetRegString(kUser, kSettingsKey, kLastQualityUsed, defaults.LastQualityUsed);
  stored.LastBatchType = registry.GetRegString(kUser, kSettingsKey, kLastBatchType, defaults.LastBatchType);
  stored.DefaultBatchType = registry.GetRegString(kUser, kSettingsKey, kDefaultBatchType, defaults.DefaultBatchType);
  stored.PromptBatchOverwrite =
      registry.GetRegString(kUser, kSettingsKey, kPromptBatchOverwrite, defaults.PromptBatchOverwrite);
  return stored;
}

void Settings::Save(Registry& registry) const {
  SaveQuality(registry);
  registry.SaveRegString(kUser, kSettingsKey, kLastBatchType, LastBatchType);
  registry.SaveRegString(kUser, kSettingsKey, kDefaultBatchType, DefaultBatchType);
  registry.SaveRegString(kUser, kSettingsKey, kPromptBatchOverwrite, PromptBatchOverwrite);
}

bool Settings::SaveQuality(Registry& registry) const {
  bool written = registry.SaveRegString(kUser, kSettingsKey, kDefaultQuality, DefaultQuality);
  written &= registry.SaveRegString(kUser, kSettingsKey, kLastQualityUsed, LastQualityUsed);
  return written;
}

}  // namespace settings
