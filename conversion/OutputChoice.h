#pragma once

#include <string>

#include "runtime/Platform.h"

namespace conversion {

inline const std::wstring kOverwriteQuestion = L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort";
inline const std::wstring kOverwriteTitle = L"Output File Exists";

// Where a conversion writes, as the overwrite policy decides.
struct OutputChoice {
  enum class Outcome { Write, Cancelled, Failed };
  Outcome outcome = Outcome::Write;
  std::wstring output;
  // A numbered name made new and empty for this write, to be removed if the
  // write fails.
  bool reserved = false;
  // Numbered because this batch had already written the plain name.
  bool renamedInBatch = false;
  std::wstring failure;  // for Failed: what to tell the user
};

struct OutputPorts {
  rt::FileService& files;
  rt::MessageBoxService& messages;
};

// The overwrite-and-numbering choice for the output of `base`:
// - `writtenInBatch` (this batch wrote base.jpg already): the first free
//   numbered name, without a question;
// - `dontPrompt`: base.jpg, replaced if it exists;
// - base.jpg missing or empty: base.jpg;
// - anything else there (a file with content, a link, a folder): the
//   question, naming the file; Yes replaces, No takes the first free
//   numbered name, any other answer cancels.
// Numbered names are made new (never reused because empty), so that two
// programs never take the same one.
OutputChoice ChooseOutput(const std::wstring& base, bool dontPrompt, bool writtenInBatch, const OutputPorts& ports);

}  // namespace conversion
