#include "runtime/win32/view/ChildWindow.h"

#include <algorithm>

#include "runtime/win32/view/FormWindow.h"

namespace rt::win32 {

namespace {

constexpr std::uint32_t kSystemColourFlag = 0x80000000u;

}  // namespace

COLORREF ColourOf(std::uint32_t colour) {
  if ((colour & kSystemColourFlag) != 0) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0xFFFFFF);
}

BrushCache::~BrushCache() {
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
}

HBRUSH BrushCache::For(std::uint32_t colour) {
  if ((colour & kSystemColourFlag) != 0) return GetSysColorBrush(static_cast<int>(colour & 0xFF));
  const auto found = brushes_.find(colour);
  if (found != brushes_.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(ColourOf(colour));
  brushes_[colour] = brush;
  return brush;
}

bool ChildWindow::Create(HWND parent, const ChildWindow* previousInParent, int id) {
  Creation creation = Describe();
  creation.style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (!JoinsGroup() || previousInParent == nullptr || !previousInParent->JoinsGroup()) creation.style |= WS_GROUP;
  if (control_.Visible()) creation.style |= WS_VISIBLE;
  if (!control_.Enabled()) creation.style |= WS_DISABLED;
  place_ = context_.pixels.Place(control_);
  window_ = CreateWindowExW(creation.exStyle, creation.windowClass, creation.text.c_str(), creation.style, place_.left,
                            place_.top, place_.right - place_.left, place_.bottom - place_.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), creation.createParam);
  if (window_ == nullptr) return false;
  // The font is given once, after the fit has chosen it.
  const RECT laidOut = place_;
  Fit();
  if (!EqualRect(&place_, &laidOut)) Move();
  Created();
  return true;
}

void ChildWindow::Forget() {
  window_ = nullptr;
  Forgotten();
}

void ChildWindow::Update(Property property) {
  if (window_ == nullptr) return;
  switch (property) {
    case Property::Geometry:
      Fit();
      Move();
      break;
    case Property::Caption: {
      SetWindowTextW(window_, control_.Caption().c_str());
      const RECT before = place_;
      Fit();
      if (!EqualRect(&place_, &before)) Move();
      break;
    }
    case Property::BackColor:
      InvalidateRect(window_, nullptr, TRUE);
      break;
    default:
      break;
  }
  Updated(property);
}

void ChildWindow::Move() {
  MoveWindow(window_, place_.left, place_.top, place_.right - place_.left, place_.bottom - place_.top, TRUE);
}

void ChildWindow::Fit() {
  const RECT laidOut = context_.pixels.Place(control_);
  place_ = laidOut;
  HFONT chosen = context_.fonts.Base();
  const std::wstring& caption = control_.Caption();
  if (!caption.empty() && CaptionPlace(chosen)) {
    // The window's border is not the caption's: the client area is.
    RECT outer{};
    RECT client{};
    GetWindowRect(window_, &outer);
    GetClientRect(window_, &client);
    const int borderX = std::max(0, static_cast<int>(outer.right - outer.left - client.right));
    const int borderY = std::max(0, static_cast<int>(outer.bottom - outer.top - client.bottom));
    RECT container{};
    GetClientRect(GetParent(window_), &container);
    const int room = RoomBelow(control_, context_.controls, context_.pixels, container.bottom);
    const int base = context_.fonts.BaseHeight();
    for (int size = base; size >= base * 3 / 4; --size) {
      chosen = context_.fonts.At(size);
      const CaptionLayout layout = CaptionPlace(chosen).value_or(CaptionLayout{});
      const int width = laidOut.right - laidOut.left - borderX - layout.insets.left - layout.insets.right;
      const int height = laidOut.bottom - laidOut.top - borderY - layout.insets.top - layout.insets.bottom;
      const std::optional<int> lines =
          CaptionHeight(context_.meter, chosen, caption, width, layout.wraps, context_.pixels.DotsPerInchY());
      if (!lines) continue;
      if (*lines <= height) break;
      if (layout.wraps && laidOut.bottom + (*lines - height) <= room) {
        place_.bottom = laidOut.bottom + (*lines - height);
        break;
      }
    }
  }
  if (chosen != font_) {
    font_ = chosen;
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  }
}

bool ChildWindow::Command(UINT code) {
  if (EchoesProgram()) return true;          // the program's own change: its handler has run already
  if (context_.gate.Running()) return true;  // no second handler while one runs
  return OnCommand(code);
}

void ChildWindows::Add(std::unique_ptr<ChildWindow> child) {
  byWindow_[child->Window()] = child.get();
  byControl_[&child->Subject()] = child.get();
  children_.push_back(std::move(child));
}

ChildWindow* ChildWindows::Of(HWND window) const {
  const auto found = byWindow_.find(window);
  return found == byWindow_.end() ? nullptr : found->second;
}

ChildWindow* ChildWindows::Of(const Control& control) const {
  const auto found = byControl_.find(&control);
  return found == byControl_.end() || found->second->Window() == nullptr ? nullptr : found->second;
}

void ChildWindows::ForgetWindows() {
  for (auto& child : children_) child->Forget();
  byWindow_.clear();
}

}  // namespace rt::win32
