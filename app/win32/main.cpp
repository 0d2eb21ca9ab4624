// The program's entry point: the platform's services, the window Form1 and
// its view; then the load event, and the message loop while the window lives.
#include <windows.h>

#include "app/Form1.h"
#include "app/win32/resource.h"
#include "runtime/win32/ports/EnvironmentWin.h"
#include "runtime/win32/ports/FileServiceWin.h"
#include "runtime/win32/ports/FolderListerWin.h"
#include "runtime/win32/ports/GdiWin.h"
#include "runtime/win32/ports/ImageLibraryWin.h"
#include "runtime/win32/ports/MessageBoxWin.h"
#include "runtime/win32/ports/RegistryWin.h"
#include "runtime/win32/view/FormView.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/, int /*show*/) {
  // A batch answers the system between files, but one very large picture
  // can take longer than the system waits: the window must not be swapped
  // for a frozen "not responding" copy meanwhile, which would hide the
  // progress bar.
  DisableProcessWindowsGhosting();
  rt::win32::RegistryWin registry;
  rt::win32::FileServiceWin files;
  rt::win32::EnvironmentWin environment;
  rt::win32::FolderListerWin folders;
  // The view outlives the form, whose controls it shows.
  rt::win32::FormView view(environment, IDI_DODOZUZADO);
  // A picture box may put off the picture load's copy of the library's
  // bitmap until its image is looked at: the copy goes to the box, and the
  // library has the boxes take what they owe before its bitmap changes
  // (each load) or goes. Both ports end before the view.
  rt::win32::GdiWin gdi(&view.Pictures());
  rt::win32::ImageLibraryWin library(&view.Pictures());
  rt::win32::MessageBoxWin messages([&view] { return view.Window(); });

  app::Form1 form(app::Services{registry, messages, files, library, gdi, environment, view, folders});
  if (!view.Create(form.form, form.Controls(), form.TabOrder(), [&form] { form.Unload(); })) {
    MessageBoxW(nullptr, L"The window cannot be created.", L"DODOzuzado", MB_OK | MB_ICONERROR);
    return 1;
  }
  // Start-up may convert and end the program without ever showing the window.
  view.RunProgramCode([&form] { form.Form_Load(); });
  if (view.Window() == nullptr) return form.ExitCode();
  view.Show();
  const int loopResult = view.RunMessageLoop();
  return loopResult != 0 ? loopResult : form.ExitCode();
}
