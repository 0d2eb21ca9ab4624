/*
 * Turns the image library's load status into a yes-or-no answer and into sentences for the user.
 * HasPicture divides the codes: after 0 or 1 there is a picture to save, and IncompleteText
 * supplies the note for 1; for the rest LoadFailureText gives the reason. Paths in these sentences
 * go through Quoted, so they look alike in every message. Nothing here keeps state.
 */
#include "conversion/LoadStatus.h"

namespace conversion {

bool HasPicture(std::int16_t status) {
  return status == static_cast<std::int16_t>(LoadStatus::Complete) ||
         status == static_cast<std::int16_t>(LoadStatus::Incomplete);
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::wstring LoadFailureText(std::optional<std::int16_t> status, const std::wstring& source) {
  const std::wstring named = Quoted(source);
  // An absent status is treated as NoLoad, and a number outside the enum, such as 42, matches no
  // case; both end at the general sentence below.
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
    case LoadStatus::Complete:
    case LoadStatus::Incomplete:
    case LoadStatus::NoLoad:
      break;
  }
  return named + L" could not be read: it is missing, damaged, or not a picture of a known kind.";
}

std::wstring IncompleteText(const std::wstring& source, const std::wstring& output) {
  return Quoted(source) + L" was incomplete: the end of the picture was missing and has been filled in " +
         Quoted(output) + L".";
}

}  // namespace conversion
