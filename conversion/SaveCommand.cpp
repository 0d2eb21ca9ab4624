// The save command: output name, overwrite policy, the write, the two
// recorded settings, and the end of the program outside a batch.
#include "app/Form1.h"
#include "conversion/JpegWriter.h"
#include "conversion/LoadStatus.h"
#include "conversion/OutputChoice.h"
#include "conversion/OutputName.h"
#include "settings/SettingsRecord.h"

namespace app {

namespace {

constexpr auto kUser = settings::Registry::HKEY_CURRENT_USER_;

using conversion::Quoted;

}  // namespace

void Form1::LoadCurrentPicture() {
  lastLoad_ = conversion::NViewLibShowPicutre(Picture1, txtFile.Text(), 0,
                                              {services_.library, services_.gdi, services_.environment});
  // Read straight after the load and kept, because the status describes the library's latest load
  // and a save may make the library load a temporary bitmap.
  lastStatus_ = services_.library.NViewLibLastLoadStatus();
}

// In a batch the text is only collected, so no message box holds up the remaining files;
// ShowBatchReport shows it later.
void Form1::ReportFailure(const std::wstring& text) {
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
  // The text and the icon both come from the report, so it is reset only after they have been
  // taken.
  batchReport_ = {};
  services_.messages.Show(text, form.Caption(), icon);
}

// In a batch this does nothing, which lets the next file follow; otherwise it ends the program, so
// it has to be the last step of a save.
void Form1::EndSave() {
  if (BatchRunning) return;
  Unload();
  services_.host.EndProgram(ExitCode());
}

void Form1::SaveAsJpg_Click() {
  // Copied now because txtFile is given the output's name further down, while the messages must
  // still name the source.
  const std::wstring source = txtFile.Text();
  const auto base = conversion::BaseName(source);
  if (!base) {
    ReportFailure(Quoted(source) + L" is not the name of a picture file.");
    return EndSave();
  }
  // A picture that did not load is never written, neither as the previous
  // picture under this name nor as an empty box.
  if (lastLoad_ == conversion::LoadOutcome::LibraryMissing) {
    ReportFailure(L"The image library NViewLib.dll could not be found, so " + Quoted(source) +
                  L" was not converted. Put NViewLib.dll beside the program or press \"Save and Install\".");
    return EndSave();
  }
  // Without a status the outcome alone decides. With one, both must agree: Loaded with status 1
  // goes on, Loaded with status 8 is refused.
  const bool loaded =
      lastLoad_ == conversion::LoadOutcome::Loaded && (!lastStatus_ || conversion::HasPicture(*lastStatus_));
  if (!loaded) {
    ReportFailure(conversion::LoadFailureText(lastStatus_, source));
    return EndSave();
  }

  // After Cat.gif has been written as Cat.jpg, cat.bmp folds to the same cat.jpg and gets a
  // numbered name instead of replacing the first result.
  const bool writtenInBatch =
      BatchRunning && writtenInBatch_.count(conversion::FoldedPath(conversion::PlainOutput(*base))) != 0;
  const conversion::OutputChoice choice =
      conversion::ChooseOutput(*base, bPrompt.Value() == 1, writtenInBatch, {services_.files, services_.messages});
  if (choice.outcome == conversion::OutputChoice::Outcome::Failed) {
    ReportFailure(choice.failure);
    return EndSave();
  }
  // Cancel ends the program even during a batch, where EndSave would just return, so the report
  // collected so far is shown first.
  if (choice.outcome == conversion::OutputChoice::Outcome::Cancelled) {
    anyNotConverted_ = true;
    ShowBatchReport();
    Unload();
    services_.host.EndProgram(ExitCode());
  }
  // The write below takes its file name from this box, so the box must be set first.
  txtFile.SetText(choice.output);

  if (conversion::NviewLibSave(txtFile.Text(), txtQ.Text(), Picture1, {services_.library, services_.files})) {
    // The name actually used is recorded, numbered or not: once cat_2.jpg is written, a later
    // cat_2.bmp gets a numbered name too.
    if (BatchRunning) writtenInBatch_.insert(conversion::FoldedPath(choice.output));
    if (choice.renamedInBatch) batchReport_.renamed.push_back(Quoted(source) + L" as " + Quoted(choice.output));
    // An empty status never equals a value, so an older library leads to no note.
    if (lastStatus_ == static_cast<std::int16_t>(conversion::LoadStatus::Incomplete)) {
      ReportIncomplete(source, choice.output);
    }
  } else {
    // Only a file made new for this write is deleted; a plain name may belong to a file that was
    // there before.
    if (choice.reserved) services_.files.Delete(choice.output);
    ReportFailure(L"The JPEG file " + Quoted(choice.output) +
                  L" could not be written. The folder may be read-only or the disk full.");
  }

  // The settings are recorded even when the write failed, though not after the earlier refusals.
  // The quality is stored as typed, not as the clamped number.
  const std::wstring quality = txtQ.Text();
  registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kDefaultQuality, settings::FlagText(Check1.Value()));
  registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kLastQualityUsed, quality);
  EndSave();
}

}  // namespace app
