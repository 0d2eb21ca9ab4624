#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Platform.h"
#include "runtime/win32/view/ChildWindow.h"
#include "runtime/win32/view/FormWindow.h"
#include "runtime/win32/view/HandlerGate.h"
#include "runtime/win32/view/KeyboardFocus.h"
#include "runtime/win32/view/PixelScale.h"
#include "runtime/win32/view/WindowObject.h"

namespace rt::win32 {

// The real window of a form and a child window for each of its controls.
// It mirrors the control objects: a user's edit, click or scroll becomes a
// User* call (or Click) on the control, which raises the program's handler;
// a change the program makes is pushed to the window without raising the
// handler a second time. Geometry is turned from twips into pixels here and
// nowhere else.
//
// One object per window, `this` kept with the window from WM_NCCREATE
// (WindowObject); its messages go to HandleMessage and the On* members. What each kind of
// control does lives in its ChildWindow; the keyboard in KeyboardFocus; the
// one-handler-at-a-time rule in HandlerGate.
//
// The controls must outlive the window's last use; the view itself never
// touches a control after Destroy() or its own destruction.
class FormView final : public ControlView, public WindowHost, private WindowObject<FormView> {
 public:
  // `iconResource` names the program's icon in its resources; without one
  // the window carries the system's application icon. `stop` shows a
  // run-time error and ends the program (HandlerGate).
  explicit FormView(Environment& environment, int iconResource = 1, HandlerGate::Stop stop = StopProgram);
  ~FormView() override;
  FormView(const FormView&) = delete;
  FormView& operator=(const FormView&) = delete;

  // Creates the window, hidden, with a child window for every control in
  // `controls` (containers before what they hold), and becomes their view.
  // The form's laid-out size is its client area; from here on its Width and
  // Height are the outer size, caption and borders included. A frame's
  // controls are child windows of the frame, so the frame clips them.
  // `onClose` runs when the user closes the window (close box, system menu,
  // Alt+F4); it is expected to unload the form, which calls Destroy().
  bool Create(Form& form, const std::vector<Control*>& controls, std::vector<Control*> tabOrder,
              std::function<void()> onClose);

  HWND Window() const { return window_; }
  HWND WindowOf(const Control& control) const;
  // The picture boxes' images, for the ports that copy into them and change
  // what they copy from (app/win32/main.cpp hands it to GdiWin and
  // ImageLibraryWin, which must not outlive the view).
  PictureSurfaces& Pictures() { return pictures_; }

  // Runs program code that no window event raised (the load event) under
  // the same rule as the handlers.
  void RunProgramCode(const std::function<void()>& code) { gate_.Run(code); }

  // Keyboard handling of the message loop for one message (KeyboardFocus).
  bool PreTranslate(MSG& message) { return focus_.PreTranslate(message); }
  void MoveFocus(bool backwards) { focus_.MoveFocus(backwards); }
  // Runs the message loop until the window is destroyed.
  int RunMessageLoop();

  void Update(Control& control, Property property) override;

  void Show() override;
  // Paints what is invalid in the window and its controls now, and handles
  // no other message, so no handler of the program runs in between.
  void RepaintNow() override;
  void KeepAnswering() override;
  void DropWaitingInput() override;
  void Destroy() override;
  [[noreturn]] void EndProgram(int exitCode) override;
  // Hides the window and ends: the system takes the windows down with the
  // process, at a fraction of what destroying 28 windows one by one costs
  // (under Wine 8-12 ms, each child's destruction a dozen server calls).
  void DestroyAndEnd(int exitCode) override;

 private:
  friend class WindowObject<FormView>;
  void Attach(HWND window);
  void Detach();
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A frame's messages, ahead of its own procedure.
  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // What a control tells its parent window, the form or a frame.
  bool OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnClose();
  void OnDestroy();

  void CreateChildren(const std::vector<Control*>& controls);
  void RaiseOverlapping(const std::vector<Control*>& controls);
  void UpdateForm(Property property);
  void SyncOuterSize();

  Environment& environment_;
  int iconResource_;
  PixelScale pixels_;
  Form* form_ = nullptr;
  HWND window_ = nullptr;
  ControlFonts fonts_;
  FormIcons icons_;
  BrushCache brushes_;
  CaptionMeter meter_;
  HandlerGate gate_;
  std::map<const Control*, std::vector<OptionButtonWindow*>> optionGroups_;
  std::vector<Control*> controls_;
  PictureSurfaces pictures_;  // outlives the children, whose images it lists
  ChildContext context_{gate_, pixels_, fonts_, brushes_, meter_, controls_, optionGroups_, pictures_};
  ChildWindows children_;
  KeyboardFocus focus_{children_};
  std::function<void()> onClose_;
  std::map<HWND, WNDPROC> frameProcs_;  // each frame's own window procedure
  bool syncing_ = false;                // the view itself is writing the form's size
};

}  // namespace rt::win32
