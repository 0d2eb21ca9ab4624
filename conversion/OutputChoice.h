#pragma once

#include <cstdint>
#include <set>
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
  // Numbered by the batch, because another of its files owns the plain name.
  bool numberedInBatch = false;
  std::wstring failure;  // for Failed: what to tell the user
};

struct OutputPorts {
  rt::FileService& files;
  rt::MessageBoxService& messages;
};

// Where the output of `base` is written, the overwrite policy applied to
// base.jpg (`number` 1) or to the batch's numbered name base_<number>.jpg:
// - `dontPrompt`: that name, replaced if it exists;
// - that name missing or empty: that name;
// - anything else there (a file with content, a link, a folder): the
//   question, naming the file; Yes replaces, No takes the first free
//   numbered name that is not in `kept` (the names a running batch keeps
//   for its files, letter case folded), any other answer cancels.
// Numbered names taken on No are made new (never reused because empty), so
// that two programs never take the same one.
OutputChoice ChooseOutput(const std::wstring& base, std::int64_t number, bool dontPrompt,
                          const std::set<std::wstring>& kept, const OutputPorts& ports);

}  // namespace conversion
