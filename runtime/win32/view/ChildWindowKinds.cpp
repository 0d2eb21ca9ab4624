// One child window class per kind of control, and the table that pairs
// each kind with its class.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "runtime/Controls.h"
#include "runtime/win32/view/ChildWindow.h"
#include "runtime/win32/view/PictureBoxWindow.h"
#include "runtime/win32/view/PictureSurfaceWin.h"
#include "runtime/win32/view/WindowHook.h"

namespace rt::win32 {

namespace {

// Height of one line of the 8-point caption font, in twips.
constexpr double kLineTwips = 195;

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

WPARAM CheckState(int value) {
  if (value == 1) return BST_CHECKED;
  if (value == 2) return BST_INDETERMINATE;
  return BST_UNCHECKED;
}

// A child window that knows its control by its own type.
template <class ControlType>
class Typed : public ChildWindow {
 public:
  Typed(ControlType& control, const ChildContext& context) : ChildWindow(control, context), control_(control) {}

 protected:
  ControlType& control_;
};

class FrameWindow final : public Typed<Frame> {
 public:
  using Typed::Typed;

 private:
  Creation Describe() override {
    // The dialog keys reach the controls inside.
    return {L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, control_.Caption()};
  }
  std::optional<CaptionLayout> CaptionPlace(HFONT /*font*/) const override {
    CaptionLayout layout = OnFrameEdge(Window());
    // Only the caption's line counts: the frame's height holds its controls.
    layout.insets.bottom = 0;
    return layout;
  }
};

class LabelWindow final : public Typed<Label> {
 public:
  using Typed::Typed;
  HBRUSH Colours(HDC dc) override {
    SetBkColor(dc, ColourOf(control_.BackColor()));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    return Context().brushes.For(control_.BackColor());
  }

 private:
  Creation Describe() override {
    return {L"STATIC", static_cast<DWORD>(SS_LEFT | (control_.Border() ? SS_SUNKEN : 0)), 0, control_.Caption()};
  }
  std::optional<CaptionLayout> CaptionPlace(HFONT /*font*/) const override { return InLabel(); }
};

class TextBoxWindow final : public Typed<TextBox> {
 public:
  using Typed::Typed;
  void FocusArrived() override { SendMessageW(Window(), EM_SETSEL, 0, -1); }

 private:
  Creation Describe() override {
    return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, control_.Text()};
  }
  void Created() override {
    SendMessageW(Window(), EM_SETLIMITTEXT, 0, 0);  // no length limit
    editProc_ = HookWindow(Window(), &TextBoxWindow::Proc, this);
  }
  void Updated(Property property) override {
    if (property == Property::Selection) {
      Settle();
      const int start = control_.SelStart();
      SendMessageW(Window(), EM_SETSEL, static_cast<WPARAM>(start),
                   static_cast<LPARAM>(start) + static_cast<LPARAM>(control_.SelLength()));
      return;
    }
    if (property != Property::Text) return;
    // A hidden box shows its text to no one: the edit, whose every new
    // text is laid out and measured, gets it only when something asks the
    // window for anything (its text, a paint once shown), which the window
    // procedure below sees first. A batch sets the hidden path box twice a
    // file.
    stale_ = true;
    if (IsWindowVisible(Window()) != FALSE) Settle();
  }
  void Settle() {
    if (!stale_ || Window() == nullptr) return;
    stale_ = false;
    // The edit reports its own WM_SETTEXT as a change: that one is the
    // program's, whose handler has run already.
    const bool outer = settingText_;
    settingText_ = true;
    SetWindowTextW(Window(), control_.Text().c_str());
    settingText_ = outer;
  }
  bool EchoesProgram() const override { return settingText_; }
  bool OnCommand(UINT code) override {
    if (code != EN_CHANGE) return false;
    std::wstring text = WindowText(Window());
    Context().gate.Run([&] { control_.UserSetText(std::move(text)); });
    return true;
  }

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = HookOwner<TextBoxWindow>(window);
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC edit = self->editProc_;
    if (message == WM_NCDESTROY) {
      UnhookWindow(window, edit);
    } else if (message != WM_DESTROY) {
      self->Settle();
    }
    return CallWindowProcW(edit, window, message, wParam, lParam);
  }

  WNDPROC editProc_ = nullptr;
  bool stale_ = false;  // the window does not hold the control's text yet
  bool settingText_ = false;
};

class CheckBoxWindow final : public Typed<CheckBox> {
 public:
  using Typed::Typed;

 private:
  Creation Describe() override {
    DWORD style = BS_AUTOCHECKBOX | WS_TABSTOP;
    // Wrap the caption only where the box is laid out taller than a line;
    // a one-line box keeps its caption on its line.
    if (control_.Height() >= 1.5 * kLineTwips) style |= BS_MULTILINE;
    return {L"BUTTON", style, 0, control_.Caption()};
  }
  std::optional<CaptionLayout> CaptionPlace(HFONT font) const override {
    return BesideCheckMark(Window(), font, Context().meter);
  }
  void Created() override { Updated(Property::Value); }
  void Updated(Property property) override {
    if (property == Property::Value) SendMessageW(Window(), BM_SETCHECK, CheckState(control_.Value()), 0);
  }
  bool OnCommand(UINT code) override {
    if (code != BN_CLICKED) return false;
    const int value = SendMessageW(Window(), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    Context().gate.Run([&] { control_.UserSetValue(value); });
    return true;
  }
};

}  // namespace

// An option button shows the selection the control objects decide (not an
// automatic radio button); the arrow keys select the next one of its group.
class OptionButtonWindow final : public Typed<OptionButton> {
 public:
  OptionButtonWindow(OptionButton& control, const ChildContext& context) : Typed(control, context) {
    Context().optionGroups[control.Container()].push_back(this);
  }
  // Tab reaches a group of option buttons at its selected one.
  bool TakesTabFocus() const override {
    if (control_.Value()) return true;
    const auto& group = Context().optionGroups[control_.Container()];
    return std::none_of(group.begin(), group.end(), [](const OptionButtonWindow* other) {
      return other->Window() != nullptr && other->control_.Value();
    });
  }
  bool KeyDown(WPARAM key) override {
    if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) return false;
    SelectNext(key == VK_UP || key == VK_LEFT);
    return true;
  }

 private:
  Creation Describe() override { return {L"BUTTON", BS_RADIOBUTTON | WS_TABSTOP, 0, control_.Caption()}; }
  std::optional<CaptionLayout> CaptionPlace(HFONT font) const override {
    return BesideCheckMark(Window(), font, Context().meter);
  }
  void Created() override { Updated(Property::Value); }
  void Updated(Property property) override {
    if (property == Property::Value)
      SendMessageW(Window(), BM_SETCHECK, control_.Value() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  bool JoinsGroup() const override { return true; }
  bool OnCommand(UINT code) override {
    if (code != BN_CLICKED) return code == BN_DBLCLK;
    Context().gate.Run([this] { control_.UserSelect(); });
    return true;
  }
  void SelectNext(bool backwards) {
    const auto& group = Context().optionGroups[control_.Container()];
    const auto at = std::find(group.begin(), group.end(), this);
    const int index = at == group.end() ? -1 : static_cast<int>(at - group.begin());
    const int count = static_cast<int>(group.size());
    for (int step = 1; step < count; ++step) {
      OptionButtonWindow* next =
          group[static_cast<std::size_t>(((index + (backwards ? -step : step)) % count + count) % count)];
      const HWND target = next->Window();
      if (target == nullptr || !IsWindowVisible(target) || !IsWindowEnabled(target)) continue;
      SetFocus(target);
      Context().gate.Run([next] { next->control_.UserSelect(); });
      return;
    }
  }
};

namespace {

class CommandButtonWindow final : public Typed<CommandButton> {
 public:
  using Typed::Typed;
  // Enter on a focused button clicks it, as in a dialog: the button tells
  // its parent as the mouse's click does.
  bool KeyDown(WPARAM key) override {
    if (key != VK_RETURN) return false;
    SendMessageW(GetParent(Window()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Window()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(Window()));
    return true;
  }

 private:
  Creation Describe() override { return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0, control_.Caption()}; }
  std::optional<CaptionLayout> CaptionPlace(HFONT /*font*/) const override {
    return OnButtonFace(Window(), Context().meter);
  }
  bool OnCommand(UINT code) override {
    if (code != BN_CLICKED) return false;
    Context().gate.Run([this] { control_.Click(); });
    return true;
  }
};

class ScrollBarWindow final : public Typed<ScrollBar> {
 public:
  using Typed::Typed;
  // The arrows, a click in the track, the keyboard and the end of a drag
  // change the value; the scrolling during a drag is not handled.
  bool Scroll(WORD code, WORD position) override {
    if (Context().gate.Running()) return true;  // no second handler while one runs
    int value = control_.Value();
    switch (code) {
      case SB_LINELEFT:
        value -= control_.SmallChange();
        break;
      case SB_LINERIGHT:
        value += control_.SmallChange();
        break;
      case SB_PAGELEFT:
        value -= control_.LargeChange();
        break;
      case SB_PAGERIGHT:
        value += control_.LargeChange();
        break;
      case SB_LEFT:
        value = control_.Min();
        break;
      case SB_RIGHT:
        value = control_.Max();
        break;
      case SB_THUMBPOSITION:
        value = ThumbPosition(position);
        break;
      default:
        return true;
    }
    Context().gate.Run([&] { control_.UserSetValue(value); });
    // The bar shows the value the control holds, which the handler may have
    // changed again; unless the handler has closed the window meanwhile.
    if (Window() != nullptr) SetScrollPos(Window(), SB_CTL, control_.Value(), TRUE);
    return true;
  }

 private:
  Creation Describe() override { return {L"SCROLLBAR", SBS_HORZ | WS_TABSTOP, 0, {}}; }
  void Created() override {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = control_.Min();
    info.nMax = control_.Max();
    info.nPage = 0;
    info.nPos = control_.Value();
    SetScrollInfo(Window(), SB_CTL, &info, FALSE);
  }
  void Updated(Property property) override {
    if (property == Property::Value) SetScrollPos(Window(), SB_CTL, control_.Value(), TRUE);
  }
  // The message carries 16 bits of position; a wider range asks the bar.
  int ThumbPosition(WORD position) const {
    if (control_.Min() >= 0 && control_.Max() <= 0xFFFF) return position;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    return GetScrollInfo(Window(), SB_CTL, &info) ? info.nTrackPos : control_.Value();
  }
};

class FileListWindow final : public Typed<FileList> {
 public:
  using Typed::Typed;

 private:
  Creation Describe() override {
    return {L"LISTBOX", LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, {}};
  }
  void Created() override { Fill(); }
  void Updated(Property property) override {
    if (property == Property::List) Fill();
  }
  void Fill() {
    const HWND window = Window();
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window, LB_RESETCONTENT, 0, 0);
    for (std::int64_t i = 0; i < control_.ListCount(); ++i) {
      SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(control_.List(i).c_str()));
    }
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
  }
};

// The box's window shows its persistent image, which the view keeps.
class PictureBoxChild final : public Typed<PictureBox> {
 public:
  PictureBoxChild(PictureBox& control, const ChildContext& context) : Typed(control, context) {
    Context().pictures.Add(surface_);
  }
  ~PictureBoxChild() override { Context().pictures.Remove(surface_); }
  PictureBoxChild(const PictureBoxChild&) = delete;
  PictureBoxChild& operator=(const PictureBoxChild&) = delete;

 private:
  Creation Describe() override {
    return {PictureBoxWindow::ClassName(),
            0,
            static_cast<DWORD>(control_.BorderPixels() > 0 ? WS_EX_CLIENTEDGE : 0),
            {},
            &window_};
  }
  void Created() override {
    surface_.SetWindow(Window());
    Resize();
    control_.SetSurface(&surface_);
  }
  void Updated(Property property) override {
    if (property == Property::Geometry) Resize();
  }
  void Forgotten() override { surface_.SetWindow(nullptr); }
  // The persistent image has the box's client size: its outer size less
  // the border on each side.
  void Resize() {
    const int border = std::max(0, control_.BorderPixels());
    const RECT place = Place();
    surface_.Resize(std::max(0, static_cast<int>(place.right - place.left) - 2 * border),
                    std::max(0, static_cast<int>(place.bottom - place.top) - 2 * border));
    surface_.Refresh();
  }

  PictureSurfaceWin surface_;
  PictureBoxWindow window_{surface_};
};

// The one place that turns a control's kind into its type.
template <class WindowType, class ControlType>
std::unique_ptr<ChildWindow> Make(Control& control, const ChildContext& context) {
  return std::make_unique<WindowType>(static_cast<ControlType&>(control), context);
}

struct KindEntry {
  ControlKind kind;
  std::unique_ptr<ChildWindow> (*make)(Control&, const ChildContext&);
};

constexpr KindEntry kKinds[] = {
    {ControlKind::Frame, Make<FrameWindow, Frame>},
    {ControlKind::Label, Make<LabelWindow, Label>},
    {ControlKind::TextBox, Make<TextBoxWindow, TextBox>},
    {ControlKind::CheckBox, Make<CheckBoxWindow, CheckBox>},
    {ControlKind::OptionButton, Make<OptionButtonWindow, OptionButton>},
    {ControlKind::CommandButton, Make<CommandButtonWindow, CommandButton>},
    {ControlKind::ScrollBar, Make<ScrollBarWindow, ScrollBar>},
    {ControlKind::FileList, Make<FileListWindow, FileList>},
    {ControlKind::PictureBox, Make<PictureBoxChild, PictureBox>},
};

}  // namespace

std::unique_ptr<ChildWindow> MakeChildWindow(Control& control, const ChildContext& context) {
  for (const KindEntry& entry : kKinds) {
    if (entry.kind == control.Kind()) return entry.make(control, context);
  }
  return nullptr;  // the form: its window is the view's own
}

}  // namespace rt::win32
