#pragma once

#include <string>

namespace settings {

// The five settings, kept as REG_SZ values under the current user's key.
inline const std::wstring kSettingsKey = L"Software\\jex\\dodozuzado";
inline const std::wstring kDefaultQuality = L"DefaultQuality";
inline const std::wstring kLastQualityUsed = L"LastQualityUsed";
inline const std::wstring kLastBatchType = L"LastBatchType";
inline const std::wstring kDefaultBatchType = L"DefaultBatchType";
inline const std::wstring kPromptBatchOverwrite = L"PromptBatchOverwrite";

// A flag setting is "1" or "0"; only exactly "1" reads as set.
inline bool IsTicked(const std::wstring& stored) { return stored == L"1"; }
inline std::wstring FlagText(int checkValue) { return checkValue == 1 ? L"1" : L"0"; }

}  // namespace settings
