#pragma once

// The closed vocabulary of load and save outcomes, shared by every codec.
namespace nv {

enum class Status {
  Ok,
  Incomplete,     // decoded, but the data end or break off before the picture does; the rest is filled
  NotRecognised,  // the content is none of the formats this decoder reads
  BadHeader,      // a header field is impossible (zero size, bad bit depth, ...)
  Unsupported,    // a valid variant that we do not decode
  Truncated,      // the data end before the picture does
  TooLarge,       // past the pixel-count limit (or a file past any picture's size)
  TooWide,        // past the limit of pixels a side
  BadRle,         // a run-length stream that runs past the picture or is malformed
  BadData,        // compressed data that the format's decoder refuses
  OutOfMemory,
  IoError,         // a file could not be read or written
  NotFound,        // no file of that name, or the name is a folder's
  InUse,           // another program has the file locked or open without sharing
  EmptyFile,       // the file has no bytes
  CodecFailure,    // the codec library failed inside (called wrongly): a fault of ours, not of the file
  NoPicture,       // a save was asked for with no current picture
  NotAFile,        // the name is a device, a pipe or a console, not a file on a disk
  DeepSamples,     // a JPEG whose samples have more than 8 bits (12-bit)
  AccessDenied,    // the system refused access to the file or its folder
  DiskFull,        // the disk had no room for the file
  FolderInTheWay,  // a folder stands where the file is to be written
  NoFolder,        // the folder the file is to be written into does not exist
  // (NoFolder is the last: Status.cpp's list follows the enum.)
};

// What the status means, as part of a sentence.
const char* StatusText(Status status);
// The enumerator's name ("Truncated"), for messages and the tests.
const char* StatusName(Status status);

}  // namespace nv
