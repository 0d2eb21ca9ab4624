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
  NotAFile = 11,     // a device, a pipe or a console name, refused unread
  NoMemory = 12,     // the picture did not fit in the memory free now
  DeepSamples = 13,  // a JPEG with 12-bit samples
};

// How the image library's latest save ended, as its save status export tells.
enum class SaveStatus : std::int16_t {
  Written = 0,
  NoPicture = 1,
  InUse = 2,           // the old file is open in another program
  FolderInTheWay = 3,  // a folder has the file's name
  NoMemory = 4,
  AccessDenied = 5,
  DiskFull = 6,
  NoFolder = 7,
  WriteError = 8,
  NoSave = 9,
  BadName = 10,
};

// True when the status leaves a picture to convert: complete or incomplete.
bool HasPicture(std::int16_t status);

// Why `source` was not converted, as one sentence naming it, for a load
// that gave no picture. Without a status (an older library) the text names
// every likely cause at once.
std::wstring LoadFailureText(std::optional<std::int16_t> status, const std::wstring& source);

// Why the JPEG file `output` was not written, as one sentence naming it.
// Without a status (an older library) or with one that names no cause, the
// text names the likely ones.
std::wstring SaveFailureText(std::optional<std::int16_t> status, const std::wstring& output);

// The note for a picture that was converted although its end was missing.
std::wstring IncompleteText(const std::wstring& source, const std::wstring& output);

// Why an incomplete picture was not written over its own source.
std::wstring IncompleteSourceText(const std::wstring& source);

std::wstring Quoted(const std::wstring& path);

}  // namespace conversion
