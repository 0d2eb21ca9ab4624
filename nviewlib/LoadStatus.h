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
};

// What a load that ended with `status` reports.
LoadStatus LoadStatusOf(Status status);

// Whether a load with this outcome leaves a current picture.
inline bool KeepsPicture(Status status) { return status == Status::Ok || status == Status::Incomplete; }

}  // namespace nv
