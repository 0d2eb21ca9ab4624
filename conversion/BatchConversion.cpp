// The batch loop: every entry of the file list through load and save, with
// the progress bar after each.
#include "app/FileTypes.h"
#include "app/Form1.h"
#include "conversion/OutputName.h"

namespace app {

void Form1::Batch_Click() {
  BatchRunning = true;
  batchReport_ = {};
  writtenInBatch_.clear();
  // Under "All formats" a JPEG's output name is its own: it is left as it
  // is rather than replaced by its own re-encoding.
  const bool skipJpegSources = File1.Pattern() == kAllFormatsPattern;
  // Counts are held in full width: a folder of more than 32767 files is
  // converted whole.
  const std::int64_t last = File1.ListCount() - 1;
  batchReport_.count = last + 1;
  for (std::int64_t i = 0; i <= last; ++i) {
    if (skipJpegSources && conversion::IsJpegName(File1.List(i))) {
      ++batchReport_.alreadyJpeg;
    } else {
      txtFile.SetText(File1.Path() + L"\\" + File1.List(i));
      LoadCurrentPicture();
      SaveAsJpg_Click();
    }
    prog.SetWidth(conversion::ProgressWidth(i, File1.ListCount() - 1));
    services_.host.RepaintNow();
  }
  BatchRunning = false;
  writtenInBatch_.clear();
  ShowBatchReport();
}

}  // namespace app
