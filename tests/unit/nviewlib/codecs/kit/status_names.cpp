/*
 * Gives the enumerator name of a Status as text, which PrintTo puts in the messages of failed
 * tests.
 */
#include "kit/status_names.h"

namespace nv {

const char* StatusName(Status status) {
  // There is no default case, so a compiler that checks switches over enums can point out an
  // enumerator without one.
  switch (status) {
    case Status::Ok:
      return "Ok";
    case Status::NotRecognised:
      return "NotRecognised";
    case Status::BadHeader:
      return "BadHeader";
    case Status::Unsupported:
      return "Unsupported";
    case Status::Truncated:
      return "Truncated";
    case Status::TooLarge:
      return "TooLarge";
    case Status::BadRle:
      return "BadRle";
    case Status::BadData:
      return "BadData";
    case Status::OutOfMemory:
      return "OutOfMemory";
    case Status::IoError:
      return "IoError";
    case Status::CodecFailure:
      return "CodecFailure";
    case Status::NoPicture:
      return "NoPicture";
    case Status::Incomplete:
      return "Incomplete";
    case Status::TooWide:
      return "TooWide";
    case Status::NotFound:
      return "NotFound";
    case Status::InUse:
      return "InUse";
    case Status::EmptyFile:
      return "EmptyFile";
  }
  // A value that no case names prints as a question mark.
  return "?";
}

}  // namespace nv
