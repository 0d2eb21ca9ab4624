/*
 * Maps a status value to a fixed English phrase through a single switch, with a fallback for
 * values it does not name.
 */
#include "Status.h"

namespace nv {

// The result points to a string literal, which lasts as long as the program, so callers must
// neither free nor modify it.
const char* StatusText(Status status) {
  switch (status) {
    case Status::Ok:
      return "ok";
    // DecodePcx returns this with a canvas whose missing rows are white; it returns Truncated
    // before allocating one.
    case Status::Incomplete:
      return "the picture is incomplete: its data end before the picture does";
    case Status::NotRecognised:
      return "not a picture format the library reads";
    case Status::BadHeader:
      return "the picture's header is invalid";
    case Status::Unsupported:
      return "a variant of the format that the library does not read";
    case Status::Truncated:
      return "the file ends before the picture does";
    case Status::TooLarge:
      return "the picture is larger than 120 megapixels";
    case Status::TooWide:
      return "the picture is more than 32767 pixels a side";
    case Status::BadRle:
      return "the run-length data are malformed or run past the picture";
    case Status::BadData:
      return "the compressed picture data are corrupt";
    case Status::OutOfMemory:
      return "not enough memory for the picture";
    case Status::IoError:
      return "the file could not be read or written";
    case Status::NotFound:
      return "the file does not exist";
    case Status::InUse:
      return "the file is in use by another program";
    case Status::EmptyFile:
      return "the file is empty";
    case Status::CodecFailure:
      return "the picture codec failed inside the library";
    case Status::NoPicture:
      return "no picture is loaded";
  }
  // Reached when no case matches; without a default label, compilers can warn about an enumerator
  // that has no text.
  return "unknown status";
}

}  // namespace nv
