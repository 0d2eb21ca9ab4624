/*
 * Carries the life that the child windows of a form have in common: one is created from its kind's
 * description, takes the program's changes through Update and passes the user's notifications on
 * through Command. ChildWindows owns the objects and finds them by window or by control. Once the
 * form's window goes, the objects stay but hold no window, so later updates and lookups come to
 * nothing.
 */
#include "runtime/win32/ChildWindow.h"

#include "runtime/win32/FormWindow.h"

namespace rt::win32 {

namespace {

constexpr std::uint32_t kSystemColourFlag = 0x80000000u;

}  // namespace

// With the high bit set the low byte is a system colour index: 0x8000000F asks for index 15.
// Otherwise the low 24 bits are the colour.
COLORREF ColourOf(std::uint32_t colour) {
  if ((colour & kSystemColourFlag) != 0) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour & 0xFFFFFF);
}

BrushCache::~BrushCache() {
  for (auto& [colour, brush] : brushes_) DeleteObject(brush);
}

HBRUSH BrushCache::For(std::uint32_t colour) {
  // System brushes must not be deleted, so they stay out of the map whose brushes the destructor
  // deletes.
  if ((colour & kSystemColourFlag) != 0) return GetSysColorBrush(static_cast<int>(colour & 0xFF));
  const auto found = brushes_.find(colour);
  if (found != brushes_.end()) return found->second;
  HBRUSH brush = CreateSolidBrush(ColourOf(colour));
  brushes_[colour] = brush;
  return brush;
}

bool ChildWindow::Create(HWND parent, const ChildWindow* previousInParent, int id, HFONT font) {
  Spec spec = Describe();
  spec.style |= WS_CHILD | WS_CLIPSIBLINGS;
  // WS_GROUP is left out only when both this window and the one before it in the parent join
  // groups.
  if (!JoinsGroup() || previousInParent == nullptr || !previousInParent->JoinsGroup()) spec.style |= WS_GROUP;
  if (control_.Visible()) spec.style |= WS_VISIBLE;
  if (!control_.Enabled()) spec.style |= WS_DISABLED;
  const RECT place = context_.pixels.Place(control_);
  window_ = CreateWindowExW(spec.exStyle, spec.windowClass, spec.text.c_str(), spec.style, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), spec.createParam);
  if (window_ == nullptr) return false;
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
      Move();
      break;
    case Property::Caption:
      SetWindowTextW(window_, control_.Caption().c_str());
      break;
    case Property::BackColor:
      InvalidateRect(window_, nullptr, TRUE);
      break;
    default:
      break;
  }
  Updated(property);
}

void ChildWindow::Move() {
  const RECT place = Place();
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
}

bool ChildWindow::Command(UINT code) {
  if (EchoesProgram()) return true;          // the program's own change: its handler has run already
  if (context_.gate.Running()) return true;  // no second handler while one runs
  return OnCommand(code);
}

// The child must have its window by now, since the window is a key. The raw pointers stay good as
// the vector grows, because only the unique_ptrs move.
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

// byControl_ keeps its entries; Of(control) tells a forgotten child by its null window.
void ChildWindows::ForgetWindows() {
  for (auto& child : children_) child->Forget();
  byWindow_.clear();
}

}  // namespace rt::win32
