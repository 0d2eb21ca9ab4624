#include "runtime/win32/view/FormView.h"

#include <commctrl.h>

#include <algorithm>
#include <set>
#include <utility>

#include "runtime/win32/view/WindowHook.h"
#include "runtime/win32/view/WindowPlacement.h"

namespace rt::win32 {

namespace {

const wchar_t kFormClass[] = L"DodoFormWindow";
constexpr int kFirstControlId = 100;  // clear of IDOK and IDCANCEL, which the dialog keys send

}  // namespace

FormView::FormView(Environment& environment, int iconResource, HandlerGate::Stop stop)
    : environment_(environment),
      iconResource_(iconResource),
      gate_([this] { return form_ != nullptr ? form_->Caption() : std::wstring(); }, std::move(stop)) {}

FormView::~FormView() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool FormView::Create(Form& form, const std::vector<Control*>& controls, std::vector<Control*> tabOrder,
                      std::function<void()> onClose) {
  if (window_ != nullptr) return false;
  form_ = &form;
  onClose_ = std::move(onClose);
  controls_ = controls;
  pixels_ = PixelScale{environment_.TwipsPerPixelX(), environment_.TwipsPerPixelY()};
  fonts_.SetResolution(pixels_.DotsPerInchY());

  INITCOMMONCONTROLSEX common{};
  common.dwSize = sizeof common;
  common.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&common);
  RegisterWindowClass(kFormClass, Procedure, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  CreateFormWindow(kFormClass, form.Caption(), pixels_.X(form.Width()), pixels_.Y(form.Height()), this);
  if (window_ == nullptr) return false;
  icons_.SetOn(window_, iconResource_);
  focus_.Attach(window_, std::move(tabOrder));

  CreateChildren(controls);
  RaiseOverlapping(controls);
  form.AttachView(this);
  for (Control* control : controls) {
    if (control != nullptr) control->AttachView(this);
  }
  SyncOuterSize();
  return true;
}

// A frame holds its controls as child windows: its window passes on to the
// view what they tell it.
void FormView::CreateChildren(const std::vector<Control*>& controls) {
  std::map<HWND, const ChildWindow*> lastInParent;
  std::set<HWND> containers;
  int id = kFirstControlId;
  for (Control* control : controls) {
    if (control == nullptr || control == form_) continue;
    std::unique_ptr<ChildWindow> child = MakeChildWindow(*control, context_);
    if (child == nullptr) continue;
    HWND parent = window_;
    if (control->Container() != nullptr && control->Container() != form_) {
      if (const HWND container = WindowOf(*control->Container())) parent = container;
    }
    if (!child->Create(parent, lastInParent[parent], id++)) continue;
    if (parent != window_ && containers.insert(parent).second) {
      frameProcs_[parent] = HookWindow(parent, FrameProc, this);
    }
    lastInParent[parent] = child.get();
    children_.Add(std::move(child));
  }
}

// Of two overlapping controls in one container the later one lies on top
// (the progress bar over its frame): each control that overlaps an earlier
// one is raised, in order. The others keep the order they were made in,
// which the arrow keys follow.
void FormView::RaiseOverlapping(const std::vector<Control*>& controls) {
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const HWND upper = controls[i] != nullptr ? WindowOf(*controls[i]) : nullptr;
    if (upper == nullptr || upper == window_) continue;
    const RECT upperPlace = pixels_.Place(*controls[i]);
    for (std::size_t j = 0; j < i; ++j) {
      const HWND lower = controls[j] != nullptr ? WindowOf(*controls[j]) : nullptr;
      if (lower == nullptr || GetParent(lower) != GetParent(upper)) continue;
      const RECT lowerPlace = pixels_.Place(*controls[j]);
      RECT overlap{};
      if (IntersectRect(&overlap, &upperPlace, &lowerPlace)) {
        SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      }
    }
  }
}

HWND FormView::WindowOf(const Control& control) const {
  if (&control == form_) return window_;
  const ChildWindow* child = children_.Of(control);
  return child != nullptr ? child->Window() : nullptr;
}

// Once the window exists the form's Width and Height are its outer size.
void FormView::SyncOuterSize() {
  if (window_ == nullptr || form_ == nullptr) return;
  RECT outer{};
  GetWindowRect(window_, &outer);
  syncing_ = true;
  form_->SetWidth((outer.right - outer.left) * pixels_.twipsPerPixelX);
  form_->SetHeight((outer.bottom - outer.top) * pixels_.twipsPerPixelY);
  syncing_ = false;
}

void FormView::Update(Control& control, Property property) {
  if (syncing_) return;
  if (&control == form_) {
    UpdateForm(property);
    return;
  }
  ChildWindow* child = children_.Of(control);
  if (child == nullptr) return;
  const HWND window = child->Window();
  switch (property) {
    case Property::Visible: {
      // Asked only here: where the focus is costs the system a round trip.
      const bool hadFocus = KeyboardFocus::HasFocusWithin(window);
      ShowWindow(window, control.Visible() ? SW_SHOWNA : SW_HIDE);
      focus_.KeepUsable(window, hadFocus);
      break;
    }
    case Property::Enabled: {
      const bool hadFocus = KeyboardFocus::HasFocusWithin(window);
      EnableWindow(window, control.Enabled() ? TRUE : FALSE);
      focus_.KeepUsable(window, hadFocus);
      break;
    }
    default:
      child->Update(property);
      break;
  }
}

void FormView::UpdateForm(Property property) {
  if (window_ == nullptr) return;
  switch (property) {
    case Property::Geometry:
      SetWindowPos(window_, nullptr, 0, 0, std::max(0, pixels_.X(form_->Width())),
                   std::max(0, pixels_.Y(form_->Height())), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

int FormView::RunMessageLoop() {
  MSG message{};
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
  if (IsWindowVisible(window_) == FALSE) {
    // Clear of the program's other windows, placed and shown in one turn.
    const PlacementTurn turn;
    StepClearOfOthers(window_);
    ShowWindow(window_, SW_SHOW);
  }
  UpdateWindow(window_);
}

void FormView::RepaintNow() {
  if (window_ != nullptr) RedrawWindow(window_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void FormView::KeepAnswering() {
  DropWaitingInput();
  // Delivers what other threads and processes sent (WM_NULL from the
  // system's hang check among them) and leaves every posted message queued.
  MSG message{};
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  RepaintNow();
}

void FormView::DropWaitingInput() {
  // Each range is emptied on its own: a filtered PeekMessage takes only
  // that kind, and the posted messages between stay where they are.
  constexpr std::pair<UINT, UINT> kInput[] = {
      {WM_KEYFIRST, WM_KEYLAST},
      {WM_MOUSEFIRST, WM_MOUSELAST},
      {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
  };
  MSG message{};
  for (const auto& [first, last] : kInput) {
    while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE) != FALSE) {
    }
  }
}

void FormView::Destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void FormView::EndProgram(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

void FormView::DestroyAndEnd(int exitCode) {
  if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
  EndProgram(exitCode);
}

// --- Messages ----------------------------------------------------------------

void FormView::Attach(HWND window) {
  window_ = window;
  gate_.SetOwner(window);
}

void FormView::Detach() {
  window_ = nullptr;
  gate_.SetOwner(nullptr);
}

LRESULT FormView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnControlMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ACTIVATE:
      if (focus_.OnActivate(wParam)) return 0;
      break;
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

LRESULT CALLBACK FormView::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = HookOwner<FormView>(window);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  const auto own = self->frameProcs_.find(window);
  if (own == self->frameProcs_.end()) return DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC frame = own->second;
  LRESULT result = 0;
  if (self->OnControlMessage(message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_ERASEBKGND: {
      // A group box paints only its frame and caption, and the form, which
      // clips its children, does not paint beneath it.
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PRINTCLIENT: {
      // A themed control asks for the background behind it in its own
      // device context; the group box would leave its own font selected
      // there (Wine), and the control's caption drawn in it. Nothing of the
      // frame lies behind a control but the background.
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 0;
    }
    case WM_NCDESTROY:
      UnhookWindow(window, frame);
      self->frameProcs_.erase(own);
      break;
    default:
      break;
  }
  return CallWindowProcW(frame, window, message, wParam, lParam);
}

bool FormView::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message != WM_COMMAND && message != WM_HSCROLL && message != WM_CTLCOLORSTATIC) return false;
  ChildWindow* child = lParam != 0 ? children_.Of(reinterpret_cast<HWND>(lParam)) : nullptr;
  if (child == nullptr) return false;
  result = 0;
  switch (message) {
    case WM_COMMAND:
      return child->Command(HIWORD(wParam));
    case WM_HSCROLL:
      return child->Scroll(LOWORD(wParam), HIWORD(wParam));
    default: {
      const HBRUSH brush = child->Colours(reinterpret_cast<HDC>(wParam));
      result = reinterpret_cast<LRESULT>(brush);
      return brush != nullptr;
    }
  }
}

void FormView::OnClose() {
  if (gate_.PutOffClose(window_)) return;
  if (onClose_) gate_.Run(onClose_);
}

void FormView::OnDestroy() {
  children_.ForgetWindows();
  focus_.Detach();
  PostQuitMessage(0);
}

}  // namespace rt::win32
