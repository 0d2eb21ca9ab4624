#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/Control.h"
#include "runtime/win32/view/CaptionFit.h"
#include "runtime/win32/view/FormWindow.h"
#include "runtime/win32/view/HandlerGate.h"
#include "runtime/win32/view/PictureSurfaces.h"
#include "runtime/win32/view/PixelScale.h"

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
  ControlFonts& fonts;
  BrushCache& brushes;
  CaptionMeter& meter;
  // Every control of the form, for the room a caption may grow into.
  const std::vector<Control*>& controls;
  // The option buttons of each container, in the order they were made.
  std::map<const Control*, std::vector<OptionButtonWindow*>>& optionGroups;
  // The picture boxes' images, each there while its window object lives.
  PictureSurfaces& pictures;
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
  bool Create(HWND parent, const ChildWindow* previousInParent, int id);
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
  struct Creation {
    const wchar_t* windowClass;
    DWORD style;
    DWORD exStyle;
    std::wstring text;
    void* createParam = nullptr;
  };
  virtual Creation Describe() = 0;
  // The laid-out state, pushed once the window exists.
  virtual void Created() {}
  // What the window does with a change of one of the kind's own properties.
  virtual void Updated(Property /*property*/) {}
  virtual bool OnCommand(UINT /*code*/) { return false; }
  // True while the window reports a change the program itself made.
  virtual bool EchoesProgram() const { return false; }
  virtual bool JoinsGroup() const { return false; }
  virtual void Forgotten() {}
  // Where the window draws its caption in `font`; nothing for a window
  // that shows no caption of its own.
  virtual std::optional<CaptionLayout> CaptionPlace(HFONT /*font*/) const { return std::nullopt; }

  const ChildContext& Context() const { return context_; }
  // Where the window is: its laid-out place, grown downwards where its
  // wrapped caption needs more lines.
  const RECT& Place() const { return place_; }

 private:
  // Places the window and picks its font so that its caption shows whole:
  // a wrapped caption that needs more lines grows the box downwards,
  // keeping its place and width, into the room below it; a caption that
  // still does not fit gets the font a pixel smaller at a time.
  void Fit();
  void Move();

  Control& control_;
  const ChildContext& context_;
  HWND window_ = nullptr;
  RECT place_{};
  HFONT font_ = nullptr;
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
