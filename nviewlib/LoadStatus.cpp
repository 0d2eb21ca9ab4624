/*
 * Translates the internal Status of a finished load or save into the numbers the library's callers
 * receive. Each direction has its own switch and keeps no state, because one Status can mean
 * different things to each: TooLarge becomes TooManyPixels after a load but NoMemory after a save.
 * Several causes may share one number, so the result cannot be turned back into a Status.
 */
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
    // A bitmap of 100 uncompressed rows with 40 present is Truncated and lands here; with 60
    // present it is Incomplete and keeps its picture.
    case Status::NotRecognised:
    case Status::BadHeader:
    case Status::Truncated:
    case Status::BadRle:
    case Status::BadData:
      return LoadStatus::Damaged;
    case Status::NotAFile:
      return LoadStatus::NotAFile;
    case Status::DeepSamples:
      return LoadStatus::DeepSamples;
    case Status::OutOfMemory:  // the file is fine; this machine cannot hold its picture now
      return LoadStatus::NoMemory;
    case Status::IoError:
    case Status::AccessDenied:
    case Status::DiskFull:
    case Status::FolderInTheWay:
    case Status::NoFolder:
    case Status::CodecFailure:  // the file is fine; the codec failed inside
    case Status::NoPicture:
      return LoadStatus::Unreadable;
  }
  // Reached only by a value no case names; without a default, compilers can warn about an
  // unhandled enumerator.
  return LoadStatus::Unreadable;
}

SaveStatus SaveStatusOf(Status status) {
  switch (status) {
    case Status::Ok:
      return SaveStatus::Written;
    case Status::NoPicture:
      return SaveStatus::NoPicture;
    case Status::InUse:
      return SaveStatus::InUse;
    case Status::FolderInTheWay:
      return SaveStatus::FolderInTheWay;
    case Status::OutOfMemory:
    case Status::TooLarge:  // past the memory the codec may use
      return SaveStatus::NoMemory;
    case Status::AccessDenied:
      return SaveStatus::AccessDenied;
    case Status::DiskFull:
      return SaveStatus::DiskFull;
    case Status::NoFolder:
    case Status::NotFound:
      return SaveStatus::NoFolder;
    // Takes IoError, CodecFailure and any Status added later, without a compiler warning.
    default:
      return SaveStatus::WriteError;
  }
}

}  // namespace nv
