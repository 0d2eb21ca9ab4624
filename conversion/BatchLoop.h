#pragma once

#include <functional>
#include <string>

#include "conversion/BatchReport.h"
#include "runtime/Controls.h"

namespace conversion {

// Where the batch shows how far it has come.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // The bar's width in twips after an entry.
  virtual void Advance(float widthTwips) = 0;
};

// Runs `convert` with the full path of every entry of the list, index 0
// first, and advances the progress after each. With `skipJpegSources`
// (under "All formats", where a JPEG's output name is its own) a JPEG
// entry is left as it is and counted in the report.
void RunBatch(const rt::FileList& list, bool skipJpegSources, const std::function<void(const std::wstring&)>& convert,
              ProgressSink& progress, BatchReport& report);

}  // namespace conversion
