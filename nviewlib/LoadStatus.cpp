#include "LoadStatus.h"

namespace nv {

LoadStatus LoadStatusOf(Status status) {
  switch (status) {
    case Status::Ok:
      return LoadStatus::Complete;
    case Status::Incomplete:
      return LoadStatus::Incomplete;
    case Status::NotFound:
      return LoadStatus::Missing;
    case Status::InUse:
      return LoadStatus::InUse;
    case Status::EmptyFile:
      return LoadStatus::Empty;
    case Status::TooLarge:
      return LoadStatus::TooManyPixels;
    case Status::TooWide:
      return LoadStatus::TooWide;
    case Status::Unsupported:
      return LoadStatus::Unsupported;
    case Status::NotRecognised:
    case Status::BadHeader:
    case Status::Truncated:
    case Status::BadRle:
    case Status::BadData:
      return LoadStatus::Damaged;
    case Status::IoError:
    case Status::OutOfMemory:   // the file is fine; this machine cannot hold its picture now
    case Status::CodecFailure:  // the file is fine; the codec failed inside
    case Status::NoPicture:
      return LoadStatus::Unreadable;
  }
  return LoadStatus::Unreadable;
}

}  // namespace nv
