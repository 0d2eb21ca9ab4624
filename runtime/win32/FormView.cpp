/*
 * Shows a form's control objects as real windows and turns the user's actions there into calls on
 * the objects. Create builds the form window and its children, then attaches the view; from then
 * on Update carries the program's changes to the windows, while notifications come in through
 * FormProc, or FrameProc for the children of a frame. The program's handlers run inside
 * RunProgramCode, whose depth count lets actions that arrive meanwhile be dropped and a close be
 * put off. Two maps link child windows and controls; they are emptied when the form window is
 * destroyed, so lookups of children then give null.
 */
#include "runtime/win32/FormView.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "runtime/win32/PictureBoxWindow.h"

namespace rt::win32 {

namespace {

// Height of one line of the 8-point caption font, in twips.
constexpr double kLineTwips = 195;

const wchar_t kFormClass[] = L"DodoFormWindow";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send
constexpr UINT_PTR kFrameSubclassId = 1;
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;
constexpr std::uint32_t kSystemColourFlag = 0x80000000u;

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

// A class already registered under this name is left as it is, so a further view can call this
// again without harm.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HBRUSH background) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExW(Instance(), name, &existing)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = procedure;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// The length leaves out the terminating null that GetWindowTextW writes, hence the extra
// character. It may also be larger than the real text, so the count actually copied sets the final
// size.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// 0x8000000F gives the system colour with index 15; 0x000000FF has no high bit and is used as it
// is, which is red in a COLORREF.
COLORREF ColourOf(std::uint32_t colour) {
  if ((colour & kSystemColourFlag) != 0) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0xFFFFFF);
}

WPARAM CheckState(int value) {
  if (value == 1) return BST_CHECKED;
  if (value == 2) return BST_INDETERMINATE;
  return BST_UNCHECKED;
}

// The -1 makes the call count the terminating null, so an empty text gives 1 and a failure 0; both
// end as an empty string. The null is written into the string as well, and the last resize cuts it
// off.
std::wstring Widen(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  wide.resize(static_cast<std::size_t>(length) - 1);
  return wide;
}

// Never returns: the process ends with code 1 once the message is dismissed. A hidden owner is
// replaced by none, and MB_TASKMODAL then still disables the thread's top-level windows while the
// message shows.
[[noreturn]] void StopWithError(HWND owner, const std::wstring& what) {
  if (owner != nullptr && !IsWindowVisible(owner)) owner = nullptr;
  const std::wstring text = L"Run-time error: " + (what.empty() ? std::wstring(L"unexpected failure") : what);
  MessageBoxW(owner, text.c_str(), L"DODOzuzado", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(1);
}

// The font of the controls: Tahoma at 8 points, in the screen's
// resolution, which every Windows has; wider faces wrap the captions in
// their laid-out sizes.
HFONT CreateControlFont(double twipsPerPixelY) {
  // The stock font fills the fields that are not set here, such as weight and character set. At 15
  // twips per pixel, 1440 / 15 gives 96 dots per inch, and 8 points become 8 * 96 / 72 = 10.67,
  // rounded to 11. The minus sign asks for the character height, not the cell height.
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  wcscpy_s(font.lfFaceName, L"Tahoma");
  const int dpi = static_cast<int>(std::lround(1440.0 / twipsPerPixelY));
  font.lfHeight = -MulDiv(8, dpi, 72);
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

}  // namespace

namespace {

// How deep the program's own code runs. Its handlers run one at a time and
// to their end; a message box inside one (the overwrite question during a
// batch) runs a message loop, and what that loop delivers must not start a
// second handler.
int programCodeDepth = 0;
// A window whose close arrived while program code ran; it is closed once
// the outermost handler has returned.
HWND closeWaiting = nullptr;

}  // namespace

bool ProgramCodeRunning() { return programCodeDepth > 0; }

// The close handler, Click and the User methods are called through here. An exception must not
// travel on through a window procedure into the system, so both catches end the process, and the
// depth count needs no repair on that path.
void RunProgramCode(HWND owner, const std::function<void()>& code) {
  ++programCodeDepth;
  try {
    code();
  } catch (const std::exception& error) {
    StopWithError(owner, Widen(error.what()));
  } catch (...) {
    StopWithError(owner, {});
  }
  // Only the outermost call, back at depth 0, hands on a close that came in meanwhile. The close
  // is posted, so the current message finishes first. The handler may have destroyed the window
  // itself, hence the IsWindow test.
  if (--programCodeDepth == 0 && closeWaiting != nullptr) {
    const HWND window = std::exchange(closeWaiting, nullptr);
    if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

FormView::FormView(Environment& environment, int iconResource)
    : environment_(environment), iconResource_(iconResource) {}

FormView::~FormView() {
  // The window must go first: its children use the font and the brushes until they are destroyed,
  // and OnDestroy still walks the surfaces. The brushes deleted next are the view's own, as system
  // brushes never enter the map.
  if (window_ != nullptr) DestroyWindow(window_);
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
  if (font_ != nullptr) DeleteObject(font_);
  if (bigIcon_ != nullptr) DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr) DestroyIcon(smallIcon_);
}

// Refused while a window exists. The form and the controls are kept as plain pointers, so they
// must outlive their use here. List a container before its contents: a child looks up its parent's
// window as it is made, and without one it is placed directly on the form.
bool FormView::Create(Form& form, const std::vector<Control*>& controls, std::vector<Control*> tabOrder,
                      std::function<void()> onClose) {
  if (window_ != nullptr) return false;
  form_ = &form;
  controls_ = controls;
  tabOrder_ = std::move(tabOrder);
  onClose_ = std::move(onClose);
  // The scale has to be known before the font is made and before PixelsX and PixelsY are called,
  // which divide by it.
  twipsPerPixelX_ = environment_.TwipsPerPixelX();
  twipsPerPixelY_ = environment_.TwipsPerPixelY();

  INITCOMMONCONTROLSEX common{};
  common.dwSize = sizeof common;
  common.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&common);
  // A window class takes a system colour index plus one in place of a brush handle.
  RegisterWindowClass(kFormClass, FormProc, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  if (font_ == nullptr) font_ = CreateControlFont(twipsPerPixelY_);

  // Here the form's Width and Height are taken as the client size, and the border and title are
  // added around them. At 15 twips per pixel a Width of 6000 makes the client area 400 pixels
  // wide. SyncOuterSize then writes the outer size back to the form.
  RECT outer{0, 0, PixelsX(form.Width()), PixelsY(form.Height())};
  AdjustWindowRectEx(&outer, kFormStyle, FALSE, kFormExStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // The whole screen serves if the work area cannot be read. In a work area 1000 wide, a window of
  // 800 starts 100 in; one of 1200 would start at -100, and the max keeps it at the edge instead.
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int left = work.left + std::max(0, static_cast<int>(work.right - work.left - width) / 2);
  const int top = work.top + std::max(0, static_cast<int>(work.bottom - work.top - height) / 2);
  // The returned handle is not needed: FormProc stores it in window_ at WM_NCCREATE, so messages
  // sent during creation already find it there.
  CreateWindowExW(kFormExStyle, kFormClass, form.Caption().c_str(), kFormStyle, left, top, width, height, nullptr,
                  nullptr, Instance(), this);
  if (window_ == nullptr) return false;

  const int bigSize = GetSystemMetrics(SM_CXICON);
  const int smallSize = GetSystemMetrics(SM_CXSMICON);
  bigIcon_ = static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(iconResource_), IMAGE_ICON, bigSize, bigSize, LR_DEFAULTCOLOR));
  smallIcon_ = static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(iconResource_), IMAGE_ICON, smallSize, smallSize, LR_DEFAULTCOLOR));
  // The shared system icon stands in for one that did not load. It is not stored in the members,
  // because the destructor destroys what they hold.
  HICON fallback = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_ != nullptr ? bigIcon_ : fallback));
  SendMessageW(window_, WM_SETICON, ICON_SMALL,
               reinterpret_cast<LPARAM>(smallIcon_ != nullptr ? smallIcon_ : fallback));

  // Option buttons that follow one another in a container form one group
  // for the arrow keys: a group starts at the first of them, and every
  // other control ends it.
  std::unordered_map<HWND, ControlKind> previousKind;
  int id = kFirstControlId;
  for (Control* control : controls) {
    if (control == nullptr || control == &form) continue;
    HWND parent = window_;
    if (control->Container() != nullptr && control->Container() != &form) {
      const HWND container = WindowOf(*control->Container());
      if (container != nullptr) parent = container;
    }
    // The last kind is remembered for each parent, so controls elsewhere do not break up a group.
    // Option, option, label, option in one parent start groups at the first, third and fourth.
    const auto previous = previousKind.find(parent);
    const bool startsGroup = control->Kind() != ControlKind::OptionButton || previous == previousKind.end() ||
                             previous->second != ControlKind::OptionButton;
    previousKind[parent] = control->Kind();
    CreateChild(*control, parent, startsGroup, id++);
  }
  // Needs all the windows in place, since it compares each with the earlier ones.
  RaiseOverlapping(controls);

  form.AttachView(this);
  for (Control* control : controls) {
    if (control != nullptr) control->AttachView(this);
  }
  SyncOuterSize();
  return true;
}

// The first switch picks class, styles and text; the second sets the state that needs an existing
// window. The result is null for the form itself and when the window cannot be made. Such a
// control has no entry in the maps, and Update passes over it.
HWND FormView::CreateChild(Control& control, HWND parent, bool startsGroup, int id) {
  const wchar_t* windowClass = L"STATIC";
  DWORD style = 0;
  DWORD exStyle = 0;
  std::wstring text = control.Caption();
  void* createParam = nullptr;
  PictureSurfaceWin* surface = nullptr;

  switch (control.Kind()) {
    case ControlKind::Frame:
      windowClass = L"BUTTON";
      style = BS_GROUPBOX | WS_CLIPCHILDREN;
      exStyle = WS_EX_CONTROLPARENT;  // the dialog keys reach the controls inside
      break;
    case ControlKind::TextBox:
      windowClass = L"EDIT";
      style = ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      text = static_cast<TextBox&>(control).Text();
      break;
    case ControlKind::CheckBox:
      windowClass = L"BUTTON";
      style = BS_AUTOCHECKBOX | WS_TABSTOP;
      // Wrap the caption only where the box is laid out taller than a line;
      // a one-line box keeps its caption on its line.
      if (control.Height() >= 1.5 * kLineTwips) style |= BS_MULTILINE;
      break;
    case ControlKind::OptionButton:
      // Not an automatic radio button: the control objects decide which
      // one is selected, the view only shows it.
      windowClass = L"BUTTON";
      style = BS_RADIOBUTTON | WS_TABSTOP;
      break;
    case ControlKind::CommandButton:
      windowClass = L"BUTTON";
      style = BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case ControlKind::ScrollBar:
      windowClass = L"SCROLLBAR";
      style = SBS_HORZ | WS_TABSTOP;
      text.clear();
      break;
    case ControlKind::Label:
      windowClass = L"STATIC";
      style = SS_LEFT;
      if (static_cast<Label&>(control).Border()) style |= SS_SUNKEN;
      break;
    case ControlKind::FileList:
      windowClass = L"LISTBOX";
      style = LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
      exStyle = WS_EX_CLIENTEDGE;
      text.clear();
      break;
    case ControlKind::PictureBox: {
      windowClass = PictureBoxWindowClass();
      if (static_cast<PictureBox&>(control).BorderPixels() > 0) exStyle = WS_EX_CLIENTEDGE;
      // surfaces_ owns the surface; the window gets a plain pointer as its creation parameter, and
      // the second switch uses the same pointer.
      auto owned = std::make_unique<PictureSurfaceWin>();
      surface = owned.get();
      createParam = surface;
      surfaces_[&control] = std::move(owned);
      text.clear();
      break;
    }
    case ControlKind::Form:
      return nullptr;
  }

  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (startsGroup) style |= WS_GROUP;
  if (control.Visible()) style |= WS_VISIBLE;
  if (!control.Enabled()) style |= WS_DISABLED;
  const RECT place = PixelRect(control);
  HWND child = CreateWindowExW(exStyle, windowClass, text.c_str(), style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), createParam);
  if (child == nullptr) return nullptr;
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  controlByWindow_[child] = &control;
  windowByControl_[&control] = child;

  switch (control.Kind()) {
    case ControlKind::Frame:
      SetWindowSubclass(child, FrameProc, kFrameSubclassId, reinterpret_cast<DWORD_PTR>(this));
      break;
    case ControlKind::TextBox:
      SendMessageW(child, EM_SETLIMITTEXT, 0, 0);  // no length limit
      break;
    case ControlKind::CheckBox:
      SendMessageW(child, BM_SETCHECK, CheckState(static_cast<CheckBox&>(control).Value()), 0);
      break;
    case ControlKind::OptionButton:
      SendMessageW(child, BM_SETCHECK, static_cast<OptionButton&>(control).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    case ControlKind::ScrollBar: {
      const auto& bar = static_cast<ScrollBar&>(control);
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
      info.nMin = bar.Min();
      info.nMax = bar.Max();
      // With a page of 0 the thumb can reach nMax itself; a page of 10 would stop it 9 short.
      info.nPage = 0;
      info.nPos = bar.Value();
      SetScrollInfo(child, SB_CTL, &info, FALSE);
      break;
    }
    case ControlKind::FileList:
      FillList(static_cast<FileList&>(control), child);
      break;
    case ControlKind::PictureBox:
      // The box is given the surface last, when it already has its window and its size.
      surface->SetWindow(child);
      ResizeSurface(static_cast<PictureBox&>(control));
      static_cast<PictureBox&>(control).SetSurface(surface);
      break;
    default:
      break;
  }
  return child;
}

RECT FormView::PixelRect(const Control& control) const {
  // Position and size are rounded separately, so a control keeps its pixel size wherever it
  // stands. At 15 twips per pixel, Left 100 and Width 100 both give 7, and the right edge is 14.
  // Negative sizes count as 0.
  const int left = PixelsX(control.Left());
  const int top = PixelsY(control.Top());
  return RECT{left, top, left + std::max(0, PixelsX(control.Width())), top + std::max(0, PixelsY(control.Height()))};
}

// Of two overlapping controls in one container the later one lies on top
// (the progress bar over its frame): each control that overlaps an earlier
// one is raised, in order. The others keep the order they were made in,
// which the arrow keys follow.
void FormView::RaiseOverlapping(const std::vector<Control*>& controls) {
  // Going upwards keeps later controls above earlier ones: if B and C both overlap A, B is raised
  // first and C then goes above it. One overlap is enough to raise a control, hence the break.
  // Windows with different parents are not compared, as their places count from different corners
  // and they do not share a stacking order.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const HWND upper = controls[i] != nullptr ? WindowOf(*controls[i]) : nullptr;
    if (upper == nullptr) continue;
    const RECT upperPlace = PixelRect(*controls[i]);
    for (std::size_t j = 0; j < i; ++j) {
      const HWND lower = controls[j] != nullptr ? WindowOf(*controls[j]) : nullptr;
      if (lower == nullptr || GetParent(lower) != GetParent(upper)) continue;
      const RECT lowerPlace = PixelRect(*controls[j]);
      RECT overlap{};
      if (IntersectRect(&overlap, &upperPlace, &lowerPlace)) {
        SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      }
    }
  }
}

HWND FormView::WindowOf(const Control& control) const {
  // The form is not in the map, which holds only the children.
  if (&control == form_) return window_;
  const auto found = windowByControl_.find(&control);
  return found == windowByControl_.end() ? nullptr : found->second;
}

Control* FormView::ControlOf(HWND window) const {
  const auto found = controlByWindow_.find(window);
  return found == controlByWindow_.end() ? nullptr : found->second;
}

// Rounds to the nearest pixel: at 15 twips per pixel, 200 twips are 13.33 and give 13, while 220
// are 14.67 and give 15.
int FormView::PixelsX(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelX_)); }
int FormView::PixelsY(double twips) const { return static_cast<int>(std::lround(twips / twipsPerPixelY_)); }

// Once the window exists the form's Width and Height are its outer size.
void FormView::SyncOuterSize() {
  if (window_ == nullptr || form_ == nullptr) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  // While this is set, Update ignores what the form reports about the two sizes. Otherwise the
  // window could be resized from values just read from it.
  syncing_ = true;
  form_->SetWidth((outer.right - outer.left) * twipsPerPixelX_);
  form_->SetHeight((outer.bottom - outer.top) * twipsPerPixelY_);
  syncing_ = false;
}

// Carries a change of a control object to its window. It reads the new state from the object, so
// the object must hold it already.
void FormView::Update(Control& control, Property property) {
  if (syncing_) return;
  if (&control == form_) {
    UpdateForm(property);
    return;
  }
  const HWND child = WindowOf(control);
  if (child == nullptr) return;
  switch (property) {
    case Property::Text:
      if (control.Kind() == ControlKind::TextBox) {
        // The edit reports its own WM_SETTEXT as a change: that one is the
        // program's, whose handler has run already.
        const HWND outer = settingText_;
        // SetWindowTextW has EN_CHANGE delivered before it returns, so the mark need only stand
        // during this call; OnCommand sees it and does not call UserSetText. The earlier mark is
        // put back, not cleared, in case this call lies inside another.
        settingText_ = child;
        SetWindowTextW(child, static_cast<TextBox&>(control).Text().c_str());
        settingText_ = outer;
      }
      break;
    case Property::Value:
      if (control.Kind() == ControlKind::CheckBox) {
        SendMessageW(child, BM_SETCHECK, CheckState(static_cast<CheckBox&>(control).Value()), 0);
      } else if (control.Kind() == ControlKind::OptionButton) {
        SendMessageW(child, BM_SETCHECK, static_cast<OptionButton&>(control).Value() ? BST_CHECKED : BST_UNCHECKED, 0);
      } else if (control.Kind() == ControlKind::ScrollBar) {
        SetScrollPos(child, SB_CTL, static_cast<ScrollBar&>(control).Value(), TRUE);
      }
      break;
    case Property::Visible: {
      // Asked before the change, because hiding a window can move the focus away, and
      // KeepFocusUsable must know whether it was here.
      const bool hadFocus = HasFocusWithin(child);
      ShowWindow(child, control.Visible() ? SW_SHOWNA : SW_HIDE);
      KeepFocusUsable(child, hadFocus);
      break;
    }
    case Property::Enabled: {
      const bool hadFocus = HasFocusWithin(child);
      EnableWindow(child, control.Enabled() ? TRUE : FALSE);
      KeepFocusUsable(child, hadFocus);
      break;
    }
    case Property::Geometry: {
      const RECT place = PixelRect(control);
      // The window is moved first; a picture box also needs its image fitted to the new size.
      MoveWindow(child, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
      if (control.Kind() == ControlKind::PictureBox) ResizeSurface(static_cast<PictureBox&>(control));
      break;
    }
    case Property::Caption:
      SetWindowTextW(child, control.Caption().c_str());
      break;
    case Property::BackColor:
      InvalidateRect(child, nullptr, TRUE);
      break;
    case Property::List:
      if (control.Kind() == ControlKind::FileList) FillList(static_cast<FileList&>(control), child);
      break;
  }
}

void FormView::UpdateForm(Property property) {
  if (window_ == nullptr) return;
  switch (property) {
    case Property::Geometry:
      // These are outer sizes, unlike those Create starts from, because SyncOuterSize has written
      // the outer size to the form since. SWP_NOMOVE makes the two zeros for the position count
      // for nothing.
      SetWindowPos(window_, nullptr, 0, 0, std::max(0, PixelsX(form_->Width())), std::max(0, PixelsY(form_->Height())),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case Property::Caption:
      SetWindowTextW(window_, form_->Caption().c_str());
      break;
    case Property::Visible:
      ShowWindow(window_, form_->Visible() ? SW_SHOW : SW_HIDE);
      break;
    case Property::Enabled:
      EnableWindow(window_, form_->Enabled() ? TRUE : FALSE);
      break;
    default:
      break;
  }
}

void FormView::FillList(const FileList& list, HWND window) {
  // Drawing is off while the list is refilled, so it is painted once at the end and not for each
  // entry. The list box has no LBS_SORT style, so the entries keep the order, and the indexes, of
  // the control's list.
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window, LB_RESETCONTENT, 0, 0);
  for (std::int64_t i = 0; i < list.ListCount(); ++i) {
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.List(i).c_str()));
  }
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// The persistent image has the box's client size: its outer size less the
// border on each side.
void FormView::ResizeSurface(const PictureBox& box) {
  const auto found = surfaces_.find(&box);
  if (found == surfaces_.end()) return;
  // A box 100 pixels wide with a border of 2 gets an image 96 wide. The outer max keeps a box
  // smaller than its two borders at 0.
  const int border = std::max(0, box.BorderPixels());
  const RECT place = PixelRect(box);
  found->second->Resize(std::max(0, static_cast<int>(place.right - place.left) - 2 * border),
                        std::max(0, static_cast<int>(place.bottom - place.top) - 2 * border));
  found->second->Refresh();
}

HBRUSH FormView::BrushFor(std::uint32_t colour) {
  // System brushes are handed out without being stored, since they are not the view's to delete.
  // Any other colour gets one brush that later calls reuse; without the map, each repaint of a
  // label would create another.
  if ((colour & kSystemColourFlag) != 0) return GetSysColorBrush(static_cast<int>(colour & 0xFF));
  const auto found = brushes_.find(colour);
  if (found != brushes_.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(ColourOf(colour));
  brushes_[colour] = brush;
  return brush;
}

// --- Focus -----------------------------------------------------------------

bool FormView::HasFocusWithin(HWND window) const {
  // A frame counts as having the focus when a control inside it has it, so hiding or disabling the
  // frame is noticed too.
  const HWND focus = GetFocus();
  return focus != nullptr && (focus == window || IsChild(window, focus));
}

// IsWindowVisible already takes hidden parents into account, but IsWindowEnabled looks at one
// window alone. The loop therefore climbs from the control towards the form, so that a control in
// a disabled frame is refused.
bool FormView::Focusable(const Control& control) const {
  const HWND child = WindowOf(control);
  if (child == nullptr || !IsWindowVisible(child)) return false;
  for (HWND w = child; w != nullptr && w != window_; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
  }
  // With A, B and C in one container and B selected, A and C are refused here and B is not. With
  // none selected, nothing is refused on this account.
  if (control.Kind() == ControlKind::OptionButton && !static_cast<const OptionButton&>(control).Value()) {
    // Tab reaches a group of option buttons at its selected one.
    for (const auto& [other, otherWindow] : windowByControl_) {
      if (other != &control && other->Kind() == ControlKind::OptionButton &&
          other->Container() == control.Container() && static_cast<const OptionButton*>(other)->Value()) {
        return false;
      }
    }
  }
  return true;
}

int FormView::FocusIndex() const {
  // Climbs from the focused window until it meets a control listed in the focus order, so that
  // focus in an inner window counts for the control around it. The result is -1 when there is
  // none.
  for (HWND w = GetFocus(); w != nullptr && w != window_; w = GetParent(w)) {
    const Control* control = ControlOf(w);
    if (control == nullptr) continue;
    for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
      if (tabOrder_[i] == control) return static_cast<int>(i);
    }
  }
  return -1;
}

void FormView::MoveFocus(bool backwards) { MoveFocusFrom(FocusIndex(), backwards); }

void FormView::MoveFocusFrom(int index, bool backwards) {
  const int count = static_cast<int>(tabOrder_.size());
  if (count == 0 || window_ == nullptr) return;
  // -1 means no starting place. Forwards it becomes the last index, so the first step lands on 0;
  // backwards it becomes 0, so the first step lands on the last.
  if (index < 0) index = backwards ? 0 : count - 1;
  for (int step = 1; step <= count; ++step) {
    // The added count keeps the remainder from being negative: with 5 controls, index 1 and 3
    // steps back, -2 becomes 3. The last step comes round to the starting control itself, which is
    // taken if no other can have the focus.
    const int next = ((index + (backwards ? -step : step)) % count + count) % count;
    const Control* control = tabOrder_[static_cast<std::size_t>(next)];
    if (control == nullptr || !Focusable(*control)) continue;
    const HWND target = WindowOf(*control);
    SetFocus(target);
    // The whole text is selected on arrival, so typing replaces it.
    if (control->Kind() == ControlKind::TextBox) SendMessageW(target, EM_SETSEL, 0, -1);
    return;
  }
}

// Gathers the options of the same container in the order of controls_ and steps round them,
// passing over hidden and disabled ones. Stopping at step < count leaves out the option it came
// from, so a lone option stays as it is. UserSelect makes the choice; the focus moves before it.
void FormView::SelectNextOption(const Control& from, bool backwards) {
  std::vector<OptionButton*> group;
  int index = -1;
  for (Control* control : controls_) {
    if (control == nullptr || control->Kind() != ControlKind::OptionButton || control->Container() != from.Container())
      continue;
    if (control == &from) index = static_cast<int>(group.size());
    group.push_back(static_cast<OptionButton*>(control));
  }
  const int count = static_cast<int>(group.size());
  for (int step = 1; step < count; ++step) {
    OptionButton* next =
        group[static_cast<std::size_t>(((index + (backwards ? -step : step)) % count + count) % count)];
    const HWND target = WindowOf(*next);
    if (target == nullptr || !IsWindowVisible(target) || !IsWindowEnabled(target)) continue;
    SetFocus(target);
    RunProgramCode(window_, [next] { next->UserSelect(); });
    return;
  }
}

// Acts only if the changed window had the focus. The search starts from that control's place, so
// the next usable one after it is taken; a control outside the focus order leaves -1, and the
// search begins at the first.
void FormView::KeepFocusUsable(HWND changed, bool hadFocus) {
  if (!hadFocus || window_ == nullptr) return;
  const Control* control = ControlOf(changed);
  int index = -1;
  for (std::size_t i = 0; i < tabOrder_.size(); ++i) {
    if (tabOrder_[i] == control) index = static_cast<int>(i);
  }
  MoveFocusFrom(index, false);
  // When no control can take the focus, the form takes it, but only while it is the active window,
  // so that focus is not pulled from another window.
  if (!HasFocusWithin(window_) && GetFocus() != window_ && GetActiveWindow() == window_) SetFocus(window_);
}

// Sees messages before they are dispatched; true means the message is used up. Tab and, on an
// option button, the arrows follow the control objects, and everything else is left to
// IsDialogMessageW. GetKeyState is negative while a key is down, so Tab with Ctrl or Alt is not
// taken here.
bool FormView::PreTranslate(MSG& message) {
  if (window_ == nullptr || message.hwnd == nullptr) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0) {
    MoveFocus(GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  if (message.message == WM_KEYDOWN && (message.wParam == VK_UP || message.wParam == VK_DOWN ||
                                        message.wParam == VK_LEFT || message.wParam == VK_RIGHT)) {
    const Control* focused = ControlOf(GetFocus());
    if (focused != nullptr && focused->Kind() == ControlKind::OptionButton) {
      SelectNextOption(*focused, message.wParam == VK_UP || message.wParam == VK_LEFT);
      return true;
    }
  }
  return IsDialogMessageW(window_, &message) != FALSE;
}

int FormView::RunMessageLoop() {
  MSG message{};
  // GetMessageW gives 0 for WM_QUIT, which OnDestroy posts, and -1 on an error; both end the loop.
  // After WM_QUIT, wParam is the exit code.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// --- WindowHost ------------------------------------------------------------

void FormView::Show() {
  if (window_ == nullptr) return;
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void FormView::RepaintNow() {
  // Paints at once what is already marked for repainting, so changes can show while a handler
  // keeps the message loop waiting. It marks nothing itself.
  if (window_ != nullptr) RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void FormView::Destroy() {
  // window_ is not cleared here: FormProc does that when WM_NCDESTROY arrives during this call.
  if (window_ != nullptr) DestroyWindow(window_);
}

// Ends the process on the spot: the call does not return, and the stack is not unwound.
void FormView::EndProgram() { ExitProcess(0); }

// --- Messages ----------------------------------------------------------------

LRESULT CALLBACK FormView::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Create passes the view as the creation parameter, and it is kept in the window's user data
  // from here on. Messages that come earlier, such as WM_GETMINMAXINFO, find null there and get
  // the default treatment.
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormView*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // This is the window's last message. The link is cut in both directions, and window_ is null
  // from here, so the default procedure is given the handle from the parameter.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->OnMessage(message, wParam, lParam);
}

LRESULT FormView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_HSCROLL:
      if (OnHScroll(wParam, lParam)) return 0;
      break;
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush = OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_ACTIVATE:
      return OnActivate(wParam, lParam);
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// A frame holds its controls as child windows; what they tell their parent
// is passed on to the form's handlers.
LRESULT CALLBACK FormView::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                     DWORD_PTR data) {
  auto* self = reinterpret_cast<FormView*>(data);
  switch (message) {
    case WM_COMMAND:
      if (self->OnCommand(wParam, lParam)) return 0;
      break;
    case WM_HSCROLL:
      if (self->OnHScroll(wParam, lParam)) return 0;
      break;
    case WM_CTLCOLORSTATIC:
      if (HBRUSH brush = self->OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_ERASEBKGND: {
      // A group box paints only its frame and caption, and the form, which
      // clips its children, does not paint beneath it.
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_NCDESTROY:
      // The subclass is removed with the frame's last message, which still goes on to
      // DefSubclassProc below.
      RemoveWindowSubclass(window, FrameProc, kFrameSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

bool FormView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND child = reinterpret_cast<HWND>(lParam);
  Control* control = child != nullptr ? ControlOf(child) : nullptr;
  // Commands without a known child, such as the IDOK that the Enter key can send, are left to the
  // default procedure.
  if (control == nullptr) return false;
  const UINT code = HIWORD(wParam);
  // A text change that code made is the program's own; any other action
  // that arrives while a handler runs is dropped.
  if (ProgramCodeRunning() && child != settingText_) return true;
  switch (control->Kind()) {
    case ControlKind::TextBox: {
      if (code != EN_CHANGE) return false;
      if (child == settingText_) return true;
      auto* box = static_cast<TextBox*>(control);
      std::wstring text = WindowText(child);
      RunProgramCode(window_, [&] { box->UserSetText(std::move(text)); });
      return true;
    }
    case ControlKind::CheckBox: {
      if (code != BN_CLICKED) return false;
      auto* box = static_cast<CheckBox*>(control);
      // BS_AUTOCHECKBOX has changed its mark by the time BN_CLICKED arrives, so this reads the new
      // state.
      const int value = SendMessageW(child, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      RunProgramCode(window_, [&] { box->UserSetValue(value); });
      return true;
    }
    case ControlKind::OptionButton: {
      // A double click counts as handled but selects nothing further.
      if (code != BN_CLICKED) return code == BN_DBLCLK;
      auto* option = static_cast<OptionButton*>(control);
      RunProgramCode(window_, [&] { option->UserSelect(); });
      return true;
    }
    case ControlKind::CommandButton: {
      if (code != BN_CLICKED) return false;
      auto* button = static_cast<CommandButton*>(control);
      RunProgramCode(window_, [&] { button->Click(); });
      return true;
    }
    default:
      return false;
  }
}

// The arrows, a click in the track, the keyboard and the end of a drag
// change the value; the scrolling during a drag is not handled.
bool FormView::OnHScroll(WPARAM wParam, LPARAM lParam) {
  const HWND bar = reinterpret_cast<HWND>(lParam);
  Control* control = bar != nullptr ? ControlOf(bar) : nullptr;
  if (control == nullptr || control->Kind() != ControlKind::ScrollBar) return false;
  if (ProgramCodeRunning()) return true;  // no second handler while one runs
  auto* scroll = static_cast<ScrollBar*>(control);
  // The steps start from the value the control holds, not from the position of the bar.
  int value = scroll->Value();
  switch (LOWORD(wParam)) {
    case SB_LINELEFT:
      value -= scroll->SmallChange();
      break;
    case SB_LINERIGHT:
      value += scroll->SmallChange();
      break;
    case SB_PAGELEFT:
      value -= scroll->LargeChange();
      break;
    case SB_PAGERIGHT:
      value += scroll->LargeChange();
      break;
    case SB_LEFT:
      value = scroll->Min();
      break;
    case SB_RIGHT:
      value = scroll->Max();
      break;
    case SB_THUMBPOSITION:
      // The message carries the position in 16 bits only, which is enough while the range lies
      // within 0 to 65535. Beyond that it would be cut, 70000 arriving as 4464, so the full
      // position is read from the bar.
      if (scroll->Min() >= 0 && scroll->Max() <= 0xFFFF) {
        value = HIWORD(wParam);
      } else {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(bar, SB_CTL, &info)) value = info.nTrackPos;
      }
      break;
    default:
      // The remaining codes, such as SB_THUMBTRACK and SB_ENDSCROLL, count as handled and leave
      // the value alone.
      return true;
  }
  RunProgramCode(window_, [&] { scroll->UserSetValue(value); });
  // The bar shows the value the control holds, which the handler may have
  // changed again; unless the handler has closed the window meanwhile.
  if (ControlOf(bar) == control) SetScrollPos(bar, SB_CTL, scroll->Value(), TRUE);
  return true;
}

HBRUSH FormView::OnCtlColorStatic(HDC dc, HWND child) {
  const Control* control = ControlOf(child);
  // Null makes the caller fall back to the default colours, which is what every control but a
  // label gets.
  if (control == nullptr || control->Kind() != ControlKind::Label) return nullptr;
  const std::uint32_t colour = static_cast<const Label*>(control)->BackColor();
  // This colour fills the cells behind the letters and the returned brush the rest of the label,
  // so both must come from the same value. The brush stays the view's property.
  SetBkColor(dc, ColourOf(colour));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  return BrushFor(colour);
}

// The focus comes back where it was when the window is activated again,
// and goes to the first control of the focus order when it is first shown.
LRESULT FormView::OnActivate(WPARAM wParam, LPARAM lParam) {
  // On deactivation the focus is still inside the form, so this is the time to note it.
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window_, focus)) lastFocus_ = focus;
    return DefWindowProcW(window_, WM_ACTIVATE, wParam, lParam);
  }
  // The noted window may have been destroyed, hidden or disabled since, and then the search starts
  // afresh. Returning 0 keeps DefWindowProcW from running, which would put the focus on the form
  // itself.
  if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_)) {
    SetFocus(lastFocus_);
    return 0;
  }
  lastFocus_ = nullptr;
  MoveFocusFrom(-1, false);
  if (HasFocusWithin(window_)) return 0;
  return DefWindowProcW(window_, WM_ACTIVATE, wParam, lParam);
}

void FormView::OnClose() {
  // The window is not destroyed here; that is left to the close handler. While a handler runs, the
  // close is only noted, and RunProgramCode posts it again when the outermost one returns. Several
  // closes in that time become one.
  if (ProgramCodeRunning()) {
    closeWaiting = window_;
    return;
  }
  if (onClose_) RunProgramCode(window_, onClose_);
}

void FormView::OnDestroy() {
  // The surfaces lose their windows but stay as objects, because the picture boxes were given
  // pointers to them. With the maps empty, a handler that has closed the form can go on changing
  // controls: Update finds no window and does nothing. The posted quit ends RunMessageLoop with 0.
  for (auto& [control, surface] : surfaces_) surface->SetWindow(nullptr);
  controlByWindow_.clear();
  windowByControl_.clear();
  lastFocus_ = nullptr;
  PostQuitMessage(0);
}

}  // namespace rt::win32
