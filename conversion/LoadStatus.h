#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace conversion {

// How the image library's latest load ended, as its status export tells.
enum class LoadStatus : std::int16_t {
  Complete = 0,
  Incomplete = 1,  // loaded; the file ended before the picture did, the rest is filled
  Missing = 2,
  InUse = 3,
  Empty = 4,
  TooManyPixels = 5,
  TooWide = 6,
  Unsupported = 7,
  Damaged = 8,
  Unreadable = 9,
  NoLoad = 10,
};

// True when the status leaves a picture to convert: complete or incomplete.
bool HasPicture(std::int16_t status);

// Why `source` was not converted, as one sentence naming it, for a load
// that gave no picture. Without a status (an older library) the text names
// every likely cause at once.
std::wstring LoadFailureText(std::optional<std::int16_t> status, const std::wstring& source);

// The note for a picture that was converted although its end was missing.
std::wstring IncompleteText(const std::wstring& source, const std::wstring& output);

std::wstring Quoted(const std::wstring& path);

}  // namespace conversion
