// The save command and the batch: the controls are read, the conversion's
// procedures called, and the outcome shown; outside a batch the program ends.
#include "app/FileTypes.h"
#include "app/Form1.h"
#include "conversion/BatchLoop.h"
#include "conversion/EarlierOutput.h"
#include "conversion/LoadStatus.h"
#include "conversion/OutputName.h"
#include "conversion/SaveProcedure.h"
#include "settings/Settings.h"

namespace app {

namespace {

using conversion::Quoted;

// The progress bar, repainted at once while the batch still runs; between
// files the window answers the system and drops the user's input.
class ProgressBar final : public conversion::ProgressSink {
 public:
  ProgressBar(rt::Label& bar, rt::WindowHost& host) : bar_(bar), host_(host) {}
  void Advance(float widthTwips) override {
    bar_.SetWidth(widthTwips);
    host_.KeepAnswering();
  }

 private:
  rt::Label& bar_;
  rt::WindowHost& host_;
};

}  // namespace

bool Form1::IsEarlierOutput(const std::wstring& source) {
  const auto base = conversion::BaseName(source);
  if (!base) return false;
  return conversion::WritesSameAs({source, lastLoad_, lastStatus_}, conversion::PlainOutput(*base), txtQ.Text(),
                                  Picture1, {services_.library, services_.files});
}

void Form1::LoadCurrentPicture() {
  lastLoad_ = conversion::NViewLibShowPicutre(Picture1, txtFile.Text(), 0,
                                              {services_.library, services_.gdi, services_.environment});
  // Asked straight after the load, since the call names no file and answers for the latest load.
  lastStatus_ = services_.library.NViewLibLastLoadStatus();
}

void Form1::ReportFailure(const std::wstring& text) {
  // Set before the batch test, so a gathered failure also makes the exit code 1. ReportIncomplete
  // leaves it alone, as that picture was converted.
  anyNotConverted_ = true;
  if (BatchRunning) {
    batchReport_.failures.push_back(text);
    return;
  }
  services_.messages.Show(text, form.Caption(), rt::MessageBoxService::kIconError);
}

void Form1::ReportIncomplete(const std::wstring& source, const std::wstring& output) {
  if (BatchRunning) {
    batchReport_.incomplete.push_back(Quoted(source));
    return;
  }
  services_.messages.Show(conversion::IncompleteText(source, output), form.Caption(),
                          rt::MessageBoxService::kIconWarning);
}

void Form1::ShowBatchReport() {
  if (batchReport_.Empty()) return;
  const std::wstring text = batchReport_.Text();
  const int icon = batchReport_.Warns() ? rt::MessageBoxService::kIconWarning : rt::MessageBoxService::kIconInformation;
  // Text and icon are taken first, because the report is emptied before the message appears.
  batchReport_ = {};
  services_.messages.Show(text, form.Caption(), icon);
}

void Form1::EndSave() {
  // Returning here lets RunBatch go on to its next file; outside a batch, one save ends the
  // program, even a refused one.
  if (BatchRunning) return;
  UnloadAndEnd();
}

void Form1::SaveAsJpg_Click() {
  const conversion::LoadedPicture picture{txtFile.Text(), lastLoad_, lastStatus_};
  // Outside a batch the target is the plain name: the batch resets it when it ends.
  const conversion::SavePlan plan =
      conversion::PlanSave(picture, bPrompt.Value() == 1, batchTarget_, {services_.files, services_.messages});
  switch (plan.kind) {
    case conversion::SavePlan::Kind::Write:
      break;
    case conversion::SavePlan::Kind::Refused:
      ReportFailure(plan.failure);
      return EndSave();
    case conversion::SavePlan::Kind::Cancelled:
      // Ends the program, a running batch too, which first tells where it stopped.
      anyNotConverted_ = true;
      if (BatchRunning) batchReport_.cancelledAt = Quoted(picture.source);
      ShowBatchReport();
      UnloadAndEnd();
  }
  txtFile.SetText(plan.choice.output);

  const conversion::WriteResult result =
      conversion::WritePlanned(plan, picture, txtQ.Text(), Picture1, {services_.library, services_.files});
  if (result.written) {
    if (BatchRunning) ++batchReport_.converted;
    if (plan.choice.numberedInBatch) {
      batchReport_.renamed.push_back(Quoted(picture.source) + L" as " + Quoted(plan.choice.output));
    }
    if (result.incomplete) ReportIncomplete(picture.source, plan.choice.output);
  } else {
    ReportFailure(result.failure);
  }

  const std::wstring quality = txtQ.Text();
  settings::Settings recorded;
  recorded.DefaultQuality = settings::FlagText(Check1.Value());
  recorded.LastQualityUsed = quality;
  recorded.SaveQuality(registry_);
  EndSave();
}

void Form1::Batch_Click() {
  BatchRunning = true;
  batchReport_ = {};
  conversion::BatchPlan plan = conversion::PlanListedBatch(File1, File1.Pattern() == kAllFormatsPattern);
  ProgressBar progress(prog, services_.host);
  conversion::RunBatch(
      File1, plan,
      [this, &plan](const std::wstring& path, std::size_t index) {
        txtFile.SetText(path);
        LoadCurrentPicture();
        if (plan.entries[index].mayBeEarlierOutput && IsEarlierOutput(path)) {
          // The listed JPEG file on this picture's name holds this very
          // picture at this quality: it was made from it, and stays.
          plan.GivePlainTo(index);
          ++batchReport_.converted;
          ++batchReport_.upToDate;
          return;
        }
        batchTarget_ = {plan.entries[index].number, &plan.kept};
        SaveAsJpg_Click();
      },
      progress, batchReport_);
  BatchRunning = false;
  batchTarget_ = {};
  // Before the end message, which a key pressed meanwhile would dismiss.
  services_.host.DropWaitingInput();
  ShowBatchReport();
}

}  // namespace app
