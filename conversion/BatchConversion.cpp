// The batch loop: every entry of the file list through load and save, with
// the progress bar after each.
#include "app/Form1.h"
#include "conversion/OutputName.h"

namespace app {

void Form1::Batch_Click() {
  BatchRunning = true;
  batchFailures_.clear();
  // Counts are held in full width: a folder of more than 32767 files is
  // converted whole.
  const std::int64_t last = File1.ListCount() - 1;
  batchCount_ = last + 1;
  for (std::int64_t i = 0; i <= last; ++i) {
    txtFile.SetText(File1.Path() + L"\\" + File1.List(i));
    LoadCurrentPicture();
    SaveAsJpg_Click();
    prog.SetWidth(conversion::ProgressWidth(i, File1.ListCount() - 1));
    services_.host.RepaintNow();
  }
  BatchRunning = false;
  ShowBatchFailures();
}

}  // namespace app
