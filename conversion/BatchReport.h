#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

// What a batch has to tell at its end, gathered while it runs.
struct BatchReport {
  std::int64_t count = 0;                // entries in the list
  std::int64_t current = -1;             // the entry being converted, from 0
  std::int64_t converted = 0;            // JPEG files written
  std::vector<std::wstring> failures;    // one sentence per file not converted
  std::vector<std::wstring> incomplete;  // converted with their missing end filled
  std::vector<std::wstring> renamed;     // written under a numbered name: "source" as "output"
  std::int64_t alreadyJpeg = 0;          // JPEG sources left as they are
  std::int64_t upToDate = 0;             // sources whose JPEG file already holds them at this quality
  // The source whose overwrite question was answered Cancel, which stopped
  // the batch at the current entry.
  std::optional<std::wstring> cancelledAt;

  bool Empty() const {
    return failures.empty() && incomplete.empty() && renamed.empty() && alreadyJpeg == 0 && upToDate == 0 &&
           !cancelledAt;
  }
  // The end message: after a Cancel first where it stopped, how many were
  // converted and how many not tried; then each kind of news under its own
  // heading, at most 15 lines each.
  std::wstring Text() const;
  // An error icon when a file was not converted or came out incomplete.
  bool Warns() const { return !failures.empty() || !incomplete.empty() || cancelledAt; }
};

}  // namespace conversion
