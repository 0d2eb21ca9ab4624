/*
 * Builds the window in its laid-out state, ties control events to the event procedures, and takes
 * the window down again. The constructor sets what starts hidden or disabled, fills the lists that
 * the view and the option group work from, and wires the handlers last, so no value set during
 * layout reaches an event procedure. Form_Load must run afterwards to bring in the stored settings
 * and the mode. Both ways of unloading go through Form_Unload first, because it reads the settings
 * from the controls.
 */
#include "app/Form1.h"

#include <utility>

#include "app/FileTypes.h"

namespace app {

namespace {

constexpr int kPictureBorderPixels = 2;  // single-line sunken border, each side

}  // namespace

// The laid-out window: client area 5850 x 3510 twips.
Form1::Form1(Services services)
    : form(L"Form1", {0, 0, 5850, 3510}, L"DODOzuzado"),
      Frame1(L"Frame1", &form, {60, 60, 2595, 1875}, L"Jpeg Quality"),
      txtQ(L"txtQ", &Frame1, {180, 360, 495, 315}, L"85"),
      Check1(L"Check1", &Frame1, {720, 420, 1695, 255}, L"Use this as Default"),
      HScroll1(L"HScroll1", &Frame1, {180, 780, 2235, 195}, 1, 100, 1, 10, 85),
      Label2(L"Label2", &Frame1, {180, 1020, 375, 255}, L"low"),
      Label3(L"Label3", &Frame1, {2100, 1020, 435, 255}, L"High"),
      SaveAsJpg(L"SaveAsJpg", &Frame1, {600, 1320, 1335, 375}, L"Save as JPG"),
      progHold(L"progHold", &Frame1, {180, 1920, 2235, 315}, L""),
      prog(L"prog", &Frame1, {240, 1980, 15, 195}, L""),
      Batch(L"Batch", &Frame1, {600, 2580, 1335, 375}, L"Convert"),
      Frame3(L"Frame3", &form, {2760, 60, 3015, 3360}, L"Batch Conversion"),
      oBmp(L"oBmp", &Frame3, {300, 420, 915, 315}, L"(*.bmp)"),
      oGif(L"oGif", &Frame3, {300, 720, 735, 315}, L"(*.gif)"),
      Ojpg(L"Ojpg", &Frame3, {300, 1020, 795, 315}, L"(*.jpg)"),
      oTga(L"oTga", &Frame3, {300, 1320, 795, 315}, L"(*.tga)"),
      oPcx(L"oPcx", &Frame3, {1440, 480, 855, 315}, L"(*.pcx)"),
      oRle(L"oRle", &Frame3, {1440, 780, 735, 315}, L"(*.rle)"),
      oDib(L"oDib", &Frame3, {1440, 1080, 795, 315}, L"(*.dib)"),
      oAll(L"oAll", &Frame3, {1440, 1380, 1215, 315}, L"All formats"),
      bPrompt(L"bPrompt", &Frame3, {300, 1860, 1515, 375}, L"Don't prompt for overwrite"),
      bDefault(L"bDefault", &Frame3, {300, 2460, 1635, 495}, L"Use as default conversion filetype"),
      Frame2(L"Frame2", &form, {60, 2040, 2595, 1395}, L"Setup"),
      Install(L"Install", &Frame2, {600, 360, 1335, 375}, L"Save and Install"),
      Uninstall(L"Uninstall", &Frame2, {600, 840, 1335, 375}, L"Uninstall"),
      File1(L"File1", &form, {5880, 180, 2055, 3210}, kAllFormatsPattern),
      txtFile(L"txtFile", &form, {180, 4860, 2295, 315}, L"Text1"),
      Picture1(L"Picture1", &form, {900, 3960, 615, 855}, kPictureBorderPixels),
      services_(services),
      registry_(services.registry) {
  // This is the state setup mode keeps: Form_Load enables SaveAsJpg for a single file, and shows
  // and enables Batch for a folder.
  SaveAsJpg.SetEnabled(false);
  progHold.SetVisible(false);
  progHold.SetBorder(true);
  prog.SetBackColor(0x000000);
  Batch.SetVisible(false);
  Batch.SetEnabled(false);
  File1.SetVisible(false);
  // The address is that of the caller's lister behind the reference, so it outlasts the by-value
  // parameter. It has to be set before Form_Load gives the list a path.
  File1.SetLister(&services.folders);
  txtFile.SetVisible(false);
  Picture1.SetVisible(false);

  fileTypeGroup_ = {&oBmp, &oGif, &Ojpg, &oTga, &oPcx, &oRle, &oDib, &oAll};
  // Each button gets the address of the one member vector; Form1 can be neither copied nor moved,
  // which keeps that address valid.
  for (rt::OptionButton* option : fileTypeGroup_) option->JoinGroup(&fileTypeGroup_);
  // Laid out selected; no click is raised for the laid-out state.
  oAll.SetValue(true);

  // The view is created from this list, so a new control has to be entered here as well as in the
  // class.
  controls_ = {&form,    &Frame1,   &txtQ,   &Check1,  &HScroll1,  &Label2, &Label3,  &SaveAsJpg, &progHold, &prog,
               &Batch,   &Frame3,   &oBmp,   &oGif,    &Ojpg,      &oTga,   &oPcx,    &oRle,      &oDib,     &oAll,
               &bPrompt, &bDefault, &Frame2, &Install, &Uninstall, &File1,  &txtFile, &Picture1};
  tabOrder_ = {&txtQ, &Check1, &HScroll1, &SaveAsJpg, &Install, &Uninstall, &oBmp,    &oGif, &Ojpg,
               &oTga, &oPcx,   &oRle,     &oDib,      &oAll,    &bDefault,  &bPrompt, &Batch};
  WireHandlers();
}

// The text and the bar write to each other: a typed 150 is cut to 100 and sets the bar to 100, and
// a change of the bar writes its value back as text.
void Form1::WireHandlers() {
  txtQ.onChange = [this] { txtQ_Change(); };
  HScroll1.onChange = [this] { HScroll1_Change(); };
  oAll.onClick = [this] { oAll_Click(); };
  oBmp.onClick = [this] { oBmp_Click(); };
  oDib.onClick = [this] { oDib_Click(); };
  oGif.onClick = [this] { oGif_Click(); };
  Ojpg.onClick = [this] { Ojpg_Click(); };
  oPcx.onClick = [this] { oPcx_Click(); };
  oRle.onClick = [this] { oRle_Click(); };
  oTga.onClick = [this] { oTga_Click(); };
  SaveAsJpg.onClick = [this] { SaveAsJpg_Click(); };
  Batch.onClick = [this] { Batch_Click(); };
  Install.onClick = [this] { Install_Click(); };
  Uninstall.onClick = [this] { Uninstall_Click(); };
}

void Form1::Unload() {
  int cancel = 0;
  Form_Unload(cancel);
  if (cancel == 0) services_.host.Destroy();
}

void Form1::UnloadAndEnd() {
  int cancel = 0;
  Form_Unload(cancel);
  // The exit code is read here, so a failure must be recorded in anyNotConverted_ before this
  // method is called.
  if (cancel == 0) services_.host.DestroyAndEnd(ExitCode());
  // Also ends the program when the unload was cancelled. SaveAsJpg_Click relies on no return: its
  // cancelled case has no break and would go on to the write.
  services_.host.EndProgram(ExitCode());
}

}  // namespace app
