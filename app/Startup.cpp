// Start-up and shutdown: the settings into the controls, the mode from the
// command line, and the settings back out on every unload.
#include <utility>

#include "app/CommandLine.h"
#include "app/Form1.h"
#include "conversion/Quality.h"
#include "settings/Settings.h"

namespace app {

namespace {

// Longer than any quality a user types: such a text is shown as what the
// clamp makes of it, so that the text box never holds millions of
// characters (its cost grows with the square of the length).
constexpr std::size_t kLongestQualityText = 100;

std::wstring ShownQuality(const std::wstring& stored) {
  if (stored.size() <= kLongestQualityText) return stored;
  return std::to_wstring(conversion::QualityFromText(stored));
}

}  // namespace

void Form1::Form_Load() {
  using settings::IsTicked;
  const settings::Settings stored = settings::Settings::Load(registry_);
  if (IsTicked(stored.DefaultQuality)) Check1.SetValue(1);
  txtQ.SetText(ShownQuality(stored.LastQualityUsed));

  const std::wstring& batchType = stored.LastBatchType;
  const std::pair<const wchar_t*, rt::OptionButton*> byPattern[] = {
      {L"*.bmp", &oBmp}, {L"*.pcx", &oPcx}, {L"*.jpg", &Ojpg}, {L"*.tga", &oTga},
      {L"*.rle", &oRle}, {L"*.gif", &oGif}, {L"*.dib", &oDib}};
  rt::OptionButton* selected = &oAll;
  for (const auto& [pattern, option] : byPattern) {
    if (batchType == pattern) {
      selected = option;
      break;
    }
  }
  selected->SetValue(true);

  if (IsTicked(stored.DefaultBatchType)) bDefault.SetValue(1);
  if (IsTicked(stored.PromptBatchOverwrite)) bPrompt.SetValue(1);

  const StartRequest request = ParseCommandLine(services_.environment.CommandLine());
  switch (request.mode) {
    case Mode::Setup:
      return;
    case Mode::Batch:
      Frame2.SetVisible(false);
      Frame1.SetHeight(Frame3.Height());
      Batch.SetVisible(true);
      Batch.SetEnabled(true);
      progHold.SetVisible(true);
      prog.SetVisible(true);
      SaveAsJpg.SetVisible(false);
      if (!File1.SetPath(request.subject)) {
        services_.messages.Show(L"The folder \"" + request.subject +
                                    L"\" cannot be opened: it does not exist or cannot be read.\n"
                                    L"Nothing was converted.",
                                form.Caption(), rt::MessageBoxService::kIconError);
        anyNotConverted_ = true;
        services_.host.EndProgram(ExitCode());
      }
      if (bDefault.Value() == 1) {
        services_.host.Show();
        Batch_Click();
        UnloadAndEnd();
      }
      return;
    case Mode::SingleFile:
      Frame3.SetVisible(false);
      Frame2.SetVisible(false);
      form.SetHeight(2385);
      form.SetWidth(2805);
      SaveAsJpg.SetEnabled(true);
      txtFile.SetText(request.subject);
      LoadCurrentPicture();
      if (Check1.Value() == 1) SaveAsJpg_Click();
      return;
  }
}

void Form1::Form_Unload(int& /*Cancel*/) {
  using settings::FlagText;
  settings::Settings{FlagText(Check1.Value()), txtQ.Text(), File1.Pattern(), FlagText(bDefault.Value()),
                     FlagText(bPrompt.Value())}
      .Save(registry_);
}

}  // namespace app
