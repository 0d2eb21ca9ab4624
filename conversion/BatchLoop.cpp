#include "conversion/BatchLoop.h"

#include "conversion/OutputName.h"

namespace conversion {

BatchPlan PlanListedBatch(const rt::FileList& list, bool skipJpegSources) {
  std::vector<std::wstring> names;
  const std::int64_t count = list.ListCount();
  names.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (std::int64_t i = 0; i < count; ++i) names.push_back(list.List(i));
  return PlanBatch(names, skipJpegSources, list.Path() + L"\\");
}

void RunBatch(const rt::FileList& list, const BatchPlan& plan,
              const std::function<void(const std::wstring&, std::size_t)>& convert, ProgressSink& progress,
              BatchReport& report) {
  // Counts are held in full width: a folder of more than 32767 files is
  // converted whole.
  const auto last = static_cast<std::int64_t>(plan.entries.size()) - 1;
  report.count = last + 1;
  for (std::int64_t i = 0; i <= last; ++i) {
    const PlannedEntry& entry = plan.entries[static_cast<std::size_t>(i)];
    report.current = i;
    if (entry.alreadyJpeg) {
      ++report.alreadyJpeg;
    } else {
      // The folder is read afresh; the separator is put in whatever the
      // folder ends with.
      convert(list.Path() + L"\\" + entry.name, static_cast<std::size_t>(i));
    }
    progress.Advance(ProgressWidth(i, last));
  }
}

}  // namespace conversion
