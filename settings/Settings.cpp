/*
 * Moves the five settings between a Settings object and the registry. Loading asks for them one by
 * one, so one unreadable value does not affect the others. Saving hands a list of names and texts
 * to SaveRegStrings, which writes them in list order.
 */
#include "settings/Settings.h"

namespace settings {

namespace {

constexpr auto kUser = Registry::HKEY_CURRENT_USER_;

}  // namespace

Settings Settings::Load(Registry& registry) {
  // The member initialisers serve as the fallback texts: a missing LastQualityUsed loads as "85",
  // a missing DefaultBatchType as empty text.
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

// The result of SaveRegStrings is dropped here; SaveQuality is the variant that tells its caller
// about a failure.
void Settings::Save(Registry& registry) const {
  registry.SaveRegStrings(kUser, kSettingsKey,
                          {{kDefaultQuality, DefaultQuality},
                           {kLastQualityUsed, LastQualityUsed},
                           {kLastBatchType, LastBatchType},
                           {kDefaultBatchType, DefaultBatchType},
                           {kPromptBatchOverwrite, PromptBatchOverwrite}});
}

bool Settings::SaveQuality(Registry& registry) const {
  return registry.SaveRegStrings(kUser, kSettingsKey,
                                 {{kDefaultQuality, DefaultQuality}, {kLastQualityUsed, LastQualityUsed}});
}

}  // namespace settings
