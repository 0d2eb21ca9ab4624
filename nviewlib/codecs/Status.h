#pragma once

// The closed vocabulary of load and save outcomes, shared by every codec.
namespace nv {

enum class Status {
  Ok,
  NotRecognised,  // the content is none of the formats this decoder reads
  BadHeader,      // a header field is impossible (zero size, bad bit depth, ...)
  Unsupported,    // a valid variant that we do not decode
  Truncated,      // the data end before the picture does
  TooLarge,       // past the dimension or pixel-count limits
  BadRle,         // a run-length stream that runs past the picture or is malformed
  BadData,        // compressed data that the format's decoder refuses
  OutOfMemory,
  IoError,        // a file could not be read or written
  NoPicture,      // a save was asked for with no current picture
};

const char* StatusText(Status status);

}  // namespace nv
