// The save command: output name, overwrite policy, the write, the two
// recorded settings, and the end of the program outside a batch.
#include "app/Form1.h"
#include "conversion/JpegWriter.h"
#include "conversion/OutputName.h"
#include "settings/SettingsRecord.h"

namespace app {

namespace {

constexpr auto kUser = settings::Registry::HKEY_CURRENT_USER_;

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace

void Form1::LoadCurrentPicture() {
  lastLoad_ = conversion::NViewLibShowPicutre(Picture1, txtFile.Text(), 0,
                                              {services_.library, services_.gdi, services_.environment});
}

void Form1::ReportFailure(const std::wstring& text) {
  if (BatchRunning) {
    batchFailures_.push_back(text);
    return;
  }
  services_.messages.Show(text, form.Caption(), rt::MessageBoxService::kIconError);
}

void Form1::ShowBatchFailures() {
  if (batchFailures_.empty()) return;
  constexpr std::size_t kListed = 15;
  std::wstring text = std::to_wstring(batchFailures_.size()) + L" of " + std::to_wstring(batchCount_) +
                      L" files could not be converted:\n";
  for (std::size_t i = 0; i < batchFailures_.size() && i < kListed; ++i) text += L"\n" + batchFailures_[i];
  if (batchFailures_.size() > kListed) {
    text += L"\n... and " + std::to_wstring(batchFailures_.size() - kListed) + L" more.";
  }
  batchFailures_.clear();
  services_.messages.Show(text, form.Caption(), rt::MessageBoxService::kIconWarning);
}

void Form1::EndSave() {
  if (BatchRunning) return;
  Unload();
  services_.host.EndProgram();
}

void Form1::SaveAsJpg_Click() {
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
  if (lastLoad_ != conversion::LoadOutcome::Loaded) {
    ReportFailure(Quoted(source) + L" could not be read: it is missing, damaged, or not a picture of a known kind.");
    return EndSave();
  }

  std::wstring output = conversion::PlainOutput(*base);
  bool probeMadeOutput = false;  // the rename probe left an empty file of that name
  if (bPrompt.Value() != 1) {
    std::wstring reason;
    const auto length = services_.files.OpenBinaryLength(output, reason);
    if (!length) {
      ReportFailure(L"Cannot write " + Quoted(output) + L": " + reason);
      return EndSave();
    }
    if (*length == 0) {
      txtFile.SetText(output);
      services_.files.Delete(txtFile.Text());
    } else {
      const int answer = services_.messages.Show(L"Press 'Yes' to overwrite, 'No' to Rename or 'Cancel' to abort",
                                                 L"Output File Exists", rt::MessageBoxService::kYesNoCancel);
      if (answer == rt::MessageBoxService::kNo) {
        for (std::int64_t number = 2;; ++number) {
          const std::wstring candidate = conversion::NumberedOutput(*base, number);
          const auto candidateLength = services_.files.OpenBinaryLength(candidate, reason);
          if (!candidateLength) {
            ReportFailure(L"Cannot write " + Quoted(candidate) + L": " + reason);
            return EndSave();
          }
          if (*candidateLength == 0) {
            output = candidate;
            probeMadeOutput = true;
            break;
          }
        }
      } else if (answer != rt::MessageBoxService::kYes) {
        ShowBatchFailures();
        Unload();
        services_.host.EndProgram();
      }
    }
  }
  txtFile.SetText(output);

  if (!conversion::NviewLibSave(txtFile.Text(), txtQ.Text(), Picture1, {services_.library, services_.files})) {
    if (probeMadeOutput) services_.files.Delete(output);
    ReportFailure(L"The JPEG file " + Quoted(output) +
                  L" could not be written. The folder may be read-only or the disk full.");
  }

  const std::wstring quality = txtQ.Text();
  registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kDefaultQuality, settings::FlagText(Check1.Value()));
  registry_.SaveRegString(kUser, settings::kSettingsKey, settings::kLastQualityUsed, quality);
  EndSave();
}

}  // namespace app
