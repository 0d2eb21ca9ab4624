#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Control.h"
#include "runtime/win32/HandlerGate.h"
#include "runtime/win32/PixelScale.h"

namespace rt::win32 {

class OptionButtonWindow;

// Solid brushes by colour value, kept while the view lives; a system
// colour (high bit set) is the system's own brush.
class BrushCache {
 public:
  BrushCache() = default;
  ~BrushCache();
  BrushCache(const BrushCache&) = delete;
  BrushCache& operator=(const BrushCache&) = delete;
  HBRUSH For(std::uint32_t colour);

 private:
  std::map<std::uint32_t, HBRUSH> brushes_;
};

// A colour value of the control objects as GDI takes it.
COLORREF ColourOf(std::uint32_t colour);

// What the child windows of one form share, owned by the view.
struct ChildContext {
  HandlerGate& gate;
  const PixelScale& pixels;
  BrushCache& brushes;
  // The option buttons of each container, in the order they were made.
  std::map<const Control*, std::vector<OptionButtonWindow*>>& optionGroups;
};

// The window of one control: how it is made, what the program's changes
// do to it, and what the user's actions in it do to the control. One
// subclass per kind of control (ChildWindowKinds.cpp); MakeChildWindow
// picks it from the control's kind.
class ChildWindow {
 public:
  ChildWindow(Control& control, const ChildContext& context) : control_(control), context_(context) {}
  virtual ~ChildWindow() = default;
  ChildWindow(const ChildWindow&) = delete;
  ChildWindow& operator=(const ChildWindow&) = delete;

  Control& Subject() const { return control_; }
  HWND Window() const { return window_; }

  // Creates the window in `parent` with the control's laid-out state. An
  // option button that follows another in its container joins its group
  // for the arrow keys; any other control ends a group.
  bool Create(HWND parent, const ChildWindow* previousInParent, int id, HFONT font);
  // The window is being destroyed with the form's.
  void Forget();

  // A change the program made, pushed to the window. The view itself
  // handles visibility and enabling, which move the focus.
  void Update(Property property);
  // A WM_COMMAND notification from the window. While a handler runs the
  // user's actions are dropped.
  bool Command(UINT code);
  // WM_HSCROLL from the window.
  virtual bool Scroll(WORD /*code*/, WORD /*position*/) { return false; }
  // WM_CTLCOLORSTATIC for the window: its brush, or nullptr for the default.
  virtual HBRUSH Colours(HDC /*dc*/) { return nullptr; }

  // Keyboard: whether Tab stops here, what arriving by Tab does, and the
  // keys the control handles itself (true when handled).
  virtual bool TakesTabFocus() const { return true; }
  virtual void FocusArrived() {}
  virtual bool KeyDown(WPARAM /*key*/) { return false; }

 protected:
  struct Spec {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
    std::wstring text;
    void* createParam = nullptr;
  };
  virtual Spec Describe() = 0;
  // The laid-out state, pushed once the window exists.
  virtual void Created() {}
  // What the window does with a change of one of the kind's own properties.
  virtual void Updated(Property /*property*/) {}
  virtual bool OnCommand(UINT /*code*/) { return false; }
  // True while the window reports a change the program itself made.
  virtual bool EchoesProgram() const { return false; }
  virtual bool JoinsGroup() const { return false; }
  virtual void Forgotten() {}
  // Where the window goes: the laid-out place.
  virtual RECT Place() const { return context_.pixels.Place(control_); }

  const ChildContext& Context() const { return context_; }
  void Move();

 private:
  Control& control_;
  const ChildContext& context_;
  HWND window_ = nullptr;
};

// The child window for a control of any kind but the form itself.
std::unique_ptr<ChildWindow> MakeChildWindow(Control& control, const ChildContext& context);

// The child windows of a form, by control and by window.
class ChildWindows {
 public:
  void Add(std::unique_ptr<ChildWindow> child);
  ChildWindow* Of(HWND window) const;
  ChildWindow* Of(const Control& control) const;
  // The form's window is going: the children's windows go with it.
  void ForgetWindows();

 private:
  std::vector<std::unique_ptr<ChildWindow>> children_;
  std::unordered_map<HWND, ChildWindow*> byWindow_;
  std::unordered_map<const Control*, ChildWindow*> byControl_;
};

}  // namespace rt::win32
