#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace conversion {

// What a batch has to tell at its end, gathered while it runs.
struct BatchReport {
  std::int64_t count = 0;                // entries in the list
  std::vector<std::wstring> failures;    // one sentence per file not converted
  std::vector<std::wstring> incomplete;  // converted with their missing end filled
  std::vector<std::wstring> renamed;     // written under a numbered name: "source" as "output"
  std::int64_t alreadyJpeg = 0;          // JPEG sources left as they are

  bool Empty() const { return failures.empty() && incomplete.empty() && renamed.empty() && alreadyJpeg == 0; }
  // The end message: each kind of news under its own heading, at most 15
  // lines each.
  std::wstring Text() const;
  // An error icon when a file was not converted or came out incomplete.
  bool Warns() const { return !failures.empty() || !incomplete.empty(); }
};

}  // namespace conversion
