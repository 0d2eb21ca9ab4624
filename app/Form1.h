#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Services.h"
#include "conversion/BatchReport.h"
#include "conversion/PictureLoad.h"
#include "conversion/SaveProcedure.h"
#include "runtime/Controls.h"
#include "settings/Registry.h"

namespace app {

// The program's one window. Its controls hold all of the working state; the
// members below are named as the window's controls and event procedures.
class Form1 {
 public:
  explicit Form1(Services services);
  ~Form1() = default;
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;
  Form1(Form1&&) = delete;
  Form1& operator=(Form1&&) = delete;

  // Controls, as laid out (positions and sizes in twips).
  rt::Form form;
  rt::Frame Frame1;
  rt::TextBox txtQ;
  rt::CheckBox Check1;
  rt::ScrollBar HScroll1;
  rt::Label Label2;
  rt::Label Label3;
  rt::CommandButton SaveAsJpg;
  rt::Label progHold;
  rt::Label prog;
  rt::CommandButton Batch;
  rt::Frame Frame3;
  rt::OptionButton oBmp, oGif, Ojpg, oTga, oPcx, oRle, oDib, oAll;
  rt::CheckBox bPrompt;
  rt::CheckBox bDefault;
  rt::Frame Frame2;
  rt::CommandButton Install;
  rt::CommandButton Uninstall;
  rt::FileList File1;
  rt::TextBox txtFile;
  rt::PictureBox Picture1;

  // True only while Batch_Click runs.
  bool BatchRunning = false;

  // Every control, containers before what they hold.
  const std::vector<rt::Control*>& Controls() const { return controls_; }
  // The keyboard focus order.
  const std::vector<rt::Control*>& TabOrder() const { return tabOrder_; }

  // Event procedures.
  void Form_Load();
  void Form_Unload(int& Cancel);
  void txtQ_Change();
  void HScroll1_Change();
  void oAll_Click();
  void oBmp_Click();
  void oDib_Click();
  void oGif_Click();
  void Ojpg_Click();
  void oPcx_Click();
  void oRle_Click();
  void oTga_Click();
  void SaveAsJpg_Click();
  void Batch_Click();
  void Install_Click();
  void Uninstall_Click();

  // Unloads the window: runs Form_Unload, then destroys it.
  void Unload();
  // Unloads the window and ends the program at once; never returns.
  void UnloadAndEnd();

  // The program's exit code so far: 1 once a file was not converted, else 0.
  int ExitCode() const { return anyNotConverted_ ? 1 : 0; }

 private:
  void WireHandlers();
  // Loads txtFile's picture into Picture1 and remembers whether it came and
  // how the library says the load ended.
  void LoadCurrentPicture();
  // True when the JPEG file on the plain output name of the loaded picture
  // `source` is what converting it now would write.
  bool IsEarlierOutput(const std::wstring& source);
  // A conversion that failed: said at once, or gathered while a batch runs.
  void ReportFailure(const std::wstring& text);
  // A picture converted although its end was missing: said after the save,
  // or gathered while a batch runs.
  void ReportIncomplete(const std::wstring& source, const std::wstring& output);
  // The batch's end message, when it has anything to tell.
  void ShowBatchReport();
  // The save command's last step: outside a batch, unload and end.
  void EndSave();

  conversion::LoadOutcome lastLoad_ = conversion::LoadOutcome::NotLoaded;
  std::optional<std::int16_t> lastStatus_;
  conversion::BatchReport batchReport_;
  // Where the running batch has the current entry written; the plain name
  // outside a batch.
  conversion::BatchTarget batchTarget_;
  bool anyNotConverted_ = false;
  Services services_;
  settings::Registry registry_;
  std::vector<rt::OptionButton*> fileTypeGroup_;
  std::vector<rt::Control*> controls_;
  std::vector<rt::Control*> tabOrder_;
};

}  // namespace app
