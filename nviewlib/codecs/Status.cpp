#include "Status.h"

#include <array>
#include <cstddef>

namespace nv {

namespace {

struct StatusRow {
  Status status;
  const char* name;  // as the enumerator is spelt
  const char* text;  // as a sentence's part
};

// The one list of every status, in the enum's order.
constexpr std::array kStatuses = {
    StatusRow{Status::Ok, "Ok", "ok"},
    StatusRow{Status::Incomplete, "Incomplete", "the picture is incomplete: its data end before the picture does"},
    StatusRow{Status::NotRecognised, "NotRecognised", "not a picture format the library reads"},
    StatusRow{Status::BadHeader, "BadHeader", "the picture's header is invalid"},
    StatusRow{Status::Unsupported, "Unsupported", "a variant of the format that the library does not read"},
    StatusRow{Status::Truncated, "Truncated", "the file ends before the picture does"},
    StatusRow{Status::TooLarge, "TooLarge", "the picture is larger than 120 megapixels"},
    StatusRow{Status::TooWide, "TooWide", "the picture is more than 32767 pixels a side"},
    StatusRow{Status::BadRle, "BadRle", "the run-length data are malformed or run past the picture"},
    StatusRow{Status::BadData, "BadData", "the compressed picture data are corrupt"},
    StatusRow{Status::OutOfMemory, "OutOfMemory", "not enough memory for the picture"},
    StatusRow{Status::IoError, "IoError", "the file could not be read or written"},
    StatusRow{Status::NotFound, "NotFound", "the file does not exist"},
    StatusRow{Status::InUse, "InUse", "the file is in use by another program"},
    StatusRow{Status::EmptyFile, "EmptyFile", "the file is empty"},
    StatusRow{Status::CodecFailure, "CodecFailure", "the picture codec failed inside the library"},
    StatusRow{Status::NoPicture, "NoPicture", "no picture is loaded"},
    StatusRow{Status::NotAFile, "NotAFile", "the name is a device or a pipe, not a file"},
    StatusRow{Status::DeepSamples, "DeepSamples", "the JPEG's samples have 12 bits, not 8"},
    StatusRow{Status::AccessDenied, "AccessDenied", "access to the file or its folder was denied"},
    StatusRow{Status::DiskFull, "DiskFull", "the disk is full"},
    StatusRow{Status::FolderInTheWay, "FolderInTheWay", "a folder stands where the file is to be written"},
    StatusRow{Status::NoFolder, "NoFolder", "the folder does not exist"},
};

constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < kStatuses.size(); ++i) {
    if (static_cast<std::size_t>(kStatuses[i].status) != i) return false;
  }
  return true;
}
static_assert(InEnumOrder(), "one row for each status, in the enum's order");
static_assert(kStatuses.size() == static_cast<std::size_t>(Status::NoFolder) + 1, "one row for each status");

const StatusRow* RowOf(Status status) {
  const auto index = static_cast<std::size_t>(status);
  return index < kStatuses.size() ? &kStatuses[index] : nullptr;
}

}  // namespace

const char* StatusText(Status status) {
  const StatusRow* row = RowOf(status);
  return row != nullptr ? row->text : "unknown status";
}

const char* StatusName(Status status) {
  const StatusRow* row = RowOf(status);
  return row != nullptr ? row->name : "?";
}

}  // namespace nv
