#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Platform.h"
#include "runtime/win32/PictureSurfaceWin.h"

namespace rt::win32 {

// The real window of a form and a child window for each of its controls.
// It mirrors the control objects: a user's edit, click or scroll becomes a
// User* call (or Click) on the control, which raises the program's handler;
// a change the program makes is pushed to the window without raising the
// handler a second time. Geometry is turned from twips into pixels here and
// nowhere else.
//
// One object per window, `this` kept with the window from WM_NCCREATE; the
// window procedure only dispatches to the On* members.
//
// The controls must outlive the window's last use; the view itself never
// touches a control after Destroy() or its own destruction.
class FormView final : public ControlView, public WindowHost {
 public:
  // `iconResource` names the program's icon in its resources; without one
  // the window carries the system's application icon.
  explicit FormView(Environment& environment, int iconResource = 1);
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

  // Keyboard handling of the message loop for one message: Tab and
  // Shift+Tab go along the focus order, the arrow keys select the next
  // option button of a group, the other dialog keys (Enter on a button,
  // Space) work as in a dialog. True when handled.
  bool PreTranslate(MSG& message);
  // Moves the focus to the next (or previous) control of the focus order
  // that can take it: shown, enabled, and of a group of option buttons
  // only the selected one.
  void MoveFocus(bool backwards);
  // Runs the message loop until the window is destroyed.
  int RunMessageLoop();

  void Update(Control& control, Property property) override;

  void Show() override;
  // Paints what is invalid in the window and its controls now, and handles
  // no other message, so no handler of the program runs in between.
  void RepaintNow() override;
  void Destroy() override;
  [[noreturn]] void EndProgram() override;

 private:
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR data);

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  bool OnCommand(WPARAM wParam, LPARAM lParam);
  bool OnHScroll(WPARAM wParam, LPARAM lParam);
  HBRUSH OnCtlColorStatic(HDC dc, HWND child);
  LRESULT OnActivate(WPARAM wParam, LPARAM lParam);
  void OnClose();

  void OnDestroy();

  HWND CreateChild(Control& control, HWND parent, bool startsGroup, int id);
  RECT PixelRect(const Control& control) const;
  void UpdateForm(Property property);
  void FillList(const FileList& list, HWND window);
  void ResizeSurface(const PictureBox& box);
  void RaiseOverlapping(const std::vector<Control*>& controls);

  Control* ControlOf(HWND window) const;
  bool Focusable(const Control& control) const;
  int FocusIndex() const;
  void MoveFocusFrom(int index, bool backwards);
  // The arrow keys on an option button select the next one of its group.
  void SelectNextOption(const Control& from, bool backwards);
  // Hiding or disabling the control that has the focus moves it on, so
  // that the keyboard keeps working.
  void KeepFocusUsable(HWND changed, bool hadFocus);
  bool HasFocusWithin(HWND window) const;

  int PixelsX(double twips) const;
  int PixelsY(double twips) const;
  HBRUSH BrushFor(std::uint32_t colour);
  void SyncOuterSize();

  Environment& environment_;
  int iconResource_;
  double twipsPerPixelX_ = 15;
  double twipsPerPixelY_ = 15;
  Form* form_ = nullptr;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::vector<Control*> controls_;
  std::vector<Control*> tabOrder_;
  std::function<void()> onClose_;
  std::unordered_map<HWND, Control*> controlByWindow_;
  std::unordered_map<const Control*, HWND> windowByControl_;
  std::unordered_map<const Control*, std::unique_ptr<PictureSurfaceWin>> surfaces_;
  std::map<std::uint32_t, HBRUSH> brushes_;
  HWND settingText_ = nullptr;  // the edit whose text the program is setting
  HWND lastFocus_ = nullptr;    // restored when the window is activated again
  bool syncing_ = false;        // the view itself is writing the form's size
};

// Runs program code from the window's events. A failure that reaches this
// point stops the program with a message, as the run time's error does,
// instead of unwinding through the system's window code.
void RunProgramCode(HWND owner, const std::function<void()>& code);
// True while program code runs from RunProgramCode.
bool ProgramCodeRunning();

}  // namespace rt::win32
