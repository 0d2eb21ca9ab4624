#pragma once

#include <functional>
#include <string>

#include "conversion/BatchPlan.h"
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

// Runs `convert` with the full path and the index in the plan of every entry
// of the list (the plan made from its entries), index 0 first, and advances
// the progress after each. A JPEG source that the plan leaves as it is, is
// only counted. `convert` may renumber the entries after its own.
void RunBatch(const rt::FileList& list, const BatchPlan& plan,
              const std::function<void(const std::wstring&, std::size_t)>& convert, ProgressSink& progress,
              BatchReport& report);

// The plan for the list's entries as they stand, its kept names as paths in
// the list's folder.
BatchPlan PlanListedBatch(const rt::FileList& list, bool skipJpegSources);

}  // namespace conversion
