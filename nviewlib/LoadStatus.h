#pragma once

#include <cstdint>

#include "codecs/Status.h"

namespace nv {

// How a load ended, in the values NViewLibLastLoadStatus gives its callers.
// The numbers are the export's contract: never renumber them.
enum class LoadStatus : std::int16_t {
  Complete = 0,       // the whole picture loaded
  Incomplete = 1,     // loaded, but the data end before the picture does; the rest is filled
  Missing = 2,        // no such file, or the path is not a file name
  InUse = 3,          // another program holds the file
  Empty = 4,          // the file has 0 bytes
  TooManyPixels = 5,  // more than 120 megapixels
  TooWide = 6,        // more than 32767 pixels a side
  Unsupported = 7,    // a valid picture of a variant the library does not decode
  Damaged = 8,        // damaged, or not a picture of a known kind
  Unreadable = 9,     // a read error (or no memory to hold the picture)
  NoLoad = 10,        // no load has been made yet
  NotAFile = 11,      // a device, a pipe or a console name: refused unread
  NoMemory = 12,      // the file is fine, but its picture does not fit in the memory free now
  DeepSamples = 13,   // a JPEG with 12-bit samples
};

// How the latest save ended, in the values NViewLibLastSaveStatus gives.
// The numbers are the export's contract: never renumber them.
enum class SaveStatus : std::int16_t {
  Written = 0,
  NoPicture = 1,       // no current picture
  InUse = 2,           // the file to be replaced is open in another program
  FolderInTheWay = 3,  // a folder stands under the file's name
  NoMemory = 4,        // not enough memory to encode a picture this large
  AccessDenied = 5,    // the folder or the file may not be written
  DiskFull = 6,
  NoFolder = 7,    // the folder does not exist
  WriteError = 8,  // any other failure of the disk or the network
  NoSave = 9,      // no save has been made yet
  BadName = 10,    // the path is not a file name
};

// What a save that ended with `status` reports.
SaveStatus SaveStatusOf(Status status);

// What a load that ended with `status` reports.
LoadStatus LoadStatusOf(Status status);

// Whether a load with this outcome leaves a current picture.
inline bool KeepsPicture(Status status) { return status == Status::Ok || status == Status::Incomplete; }

}  // namespace nv
