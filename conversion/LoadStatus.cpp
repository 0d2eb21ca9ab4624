#include "conversion/LoadStatus.h"

namespace conversion {

bool HasPicture(std::int16_t status) {
  return status == static_cast<std::int16_t>(LoadStatus::Complete) ||
         status == static_cast<std::int16_t>(LoadStatus::Incomplete);
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring LoadFailureText(std::optional<std::int16_t> status, const std::wstring& source) {
  const std::wstring named = Quoted(source);
  switch (static_cast<LoadStatus>(status.value_or(static_cast<std::int16_t>(LoadStatus::NoLoad)))) {
    case LoadStatus::Missing:
      return named + L" does not exist.";
    case LoadStatus::InUse:
      return named + L" is in use by another program.";
    case LoadStatus::Empty:
      return named + L" is empty.";
    case LoadStatus::TooManyPixels:
      return named + L" is larger than 120 megapixels.";
    case LoadStatus::TooWide:
      return named + L" is larger than 32767 pixels a side.";
    case LoadStatus::Unsupported:
      return named + L" is a kind of picture that the image library cannot read.";
    case LoadStatus::Damaged:
      return named + L" is damaged or not a picture of a known kind.";
    case LoadStatus::Unreadable:
      return named + L" could not be read: the disk or the network reported an error.";
    case LoadStatus::NotAFile:
      return named + L" is a device or a pipe, not a picture file, and was not read.";
    case LoadStatus::NoMemory:
      return named + L" could not be loaded: there is not enough memory for a picture this large.";
    case LoadStatus::DeepSamples:
      return named + L" is a JPEG file with 12-bit samples; the image library reads only 8-bit JPEG files.";
    case LoadStatus::Complete:
    case LoadStatus::Incomplete:
    case LoadStatus::NoLoad:
      break;
  }
  return named + L" could not be read: it is missing, damaged, or not a picture of a known kind.";
}

std::wstring SaveFailureText(std::optional<std::int16_t> status, const std::wstring& output) {
  const std::wstring named = L"The JPEG file " + Quoted(output) + L" could not be written";
  switch (static_cast<SaveStatus>(status.value_or(static_cast<std::int16_t>(SaveStatus::NoSave)))) {
    case SaveStatus::InUse:
      return named + L": it is in use by another program. Close it there and convert again.";
    case SaveStatus::FolderInTheWay:
      return named + L": a folder of that name is in its place.";
    case SaveStatus::NoMemory:
      return named + L": there is not enough memory for a picture this large.";
    case SaveStatus::AccessDenied:
      return named + L": access to the folder or the file was denied.";
    case SaveStatus::DiskFull:
      return named + L": the disk is full.";
    case SaveStatus::NoFolder:
      return named + L": its folder does not exist.";
    case SaveStatus::Written:
    case SaveStatus::NoPicture:
    case SaveStatus::WriteError:
    case SaveStatus::NoSave:
    case SaveStatus::BadName:
      break;
  }
  return named + L". The folder may be read-only or the disk full.";
}

std::wstring IncompleteText(const std::wstring& source, const std::wstring& output) {
  return Quoted(source) + L" was incomplete: the end of the picture was missing and has been filled in " +
         Quoted(output) + L".";
}

std::wstring IncompleteSourceText(const std::wstring& source) {
  return Quoted(source) +
         L" was not converted: the end of the picture is missing, and its JPEG file would replace "
         L"the file itself. The file is unchanged.";
}

}  // namespace conversion
