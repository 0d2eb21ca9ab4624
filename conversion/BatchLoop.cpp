#include "conversion/BatchLoop.h"

#include "conversion/OutputName.h"

namespace conversion {

void RunBatch(const rt::FileList& list, bool skipJpegSources, const std::function<void(const std::wstring&)>& convert,
              ProgressSink& progress, BatchReport& report) {
  // Counts are held in full width: a folder of more than 32767 files is
  // converted whole.
  const std::int64_t last = list.ListCount() - 1;
  report.count = last + 1;
  for (std::int64_t i = 0; i <= last; ++i) {
    if (skipJpegSources && IsJpegName(list.List(i))) {
      ++report.alreadyJpeg;
    } else {
      // The folder and the entry are read afresh; the separator is put in
      // whatever the folder ends with.
      convert(list.Path() + L"\\" + list.List(i));
    }
    progress.Advance(ProgressWidth(i, list.ListCount() - 1));
  }
}

}  // namespace conversion
