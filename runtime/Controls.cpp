/*
 * Keeps the values of the window's controls and tells the attached view and the program's handlers
 * when they change. A setter called from code stores the value, pushes it out through Notify and
 * then raises the handler where the control has one; the User* setters of the text box, check box
 * and scroll bar leave out the push, since the view already shows what the user did. An equal
 * value stops before either step. The file list instead rebuilds its entries from the names its
 * lister returns, so it needs a lister before SetPath can succeed.
 */
#include "Controls.h"

#include <algorithm>
#include <cwctype>
#include <utility>

namespace rt {

Frame::Frame(std::wstring name, Control* container, Geometry g, std::wstring caption)
    : Control(ControlKind::Frame, std::move(name), container, g) {
  SetCaption(std::move(caption));
}

Label::Label(std::wstring name, Control* container, Geometry g, std::wstring caption)
    : Control(ControlKind::Label, std::move(name), container, g) {
  SetCaption(std::move(caption));
}

void Label::SetBackColor(std::uint32_t colour) {
  if (backColor_ == colour) return;
  backColor_ = colour;
  Notify(Property::BackColor);
}

TextBox::TextBox(std::wstring name, Control* container, Geometry g, std::wstring text)
    : Control(ControlKind::TextBox, std::move(name), container, g), text_(std::move(text)) {}

// Shared by both setters. Returning false for equal text also ends the recursion when an onChange
// handler sets the same text again.
bool TextBox::Store(std::wstring text) {
  if (text_ == text) return false;
  text_ = std::move(text);
  return true;
}

void TextBox::SetText(std::wstring text) {
  if (!Store(std::move(text))) return;
  Notify(Property::Text);
  if (onChange) onChange();
}

void TextBox::UserSetText(std::wstring text) {
  if (!Store(std::move(text))) return;
  if (onChange) onChange();
}

void TextBox::SetSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, size);
  // Uses the start already clamped above, so the selection cannot run past the end: with 5
  // characters, start 3 and length 10 give 3 and 2.
  selLength_ = std::clamp(length, 0, size - selStart_);
  Notify(Property::Selection);
}

CheckBox::CheckBox(std::wstring name, Control* container, Geometry g, std::wstring caption)
    : Control(ControlKind::CheckBox, std::move(name), container, g) {
  SetCaption(std::move(caption));
}

void CheckBox::SetValue(int value) {
  if (value_ == value) return;
  value_ = value;
  Notify(Property::Value);
}

void CheckBox::UserSetValue(int value) { value_ = value; }

ScrollBar::ScrollBar(std::wstring name, Control* container, Geometry g, int min, int max, int smallChange,
                     int largeChange, int value)
    : Control(ControlKind::ScrollBar, std::move(name), container, g),
      min_(min),
      max_(max),
      smallChange_(smallChange),
      largeChange_(largeChange),
      value_(value) {}

bool ScrollBar::Store(int value) {
  // Clamped before the comparison: in a range of 0 to 100 standing at 100, a request for 150
  // counts as no change and raises nothing. std::clamp requires that min_ is not above max_.
  value = std::clamp(value, min_, max_);
  if (value_ == value) return false;
  value_ = value;
  return true;
}

void ScrollBar::SetValue(int value) {
  if (!Store(value)) return;
  Notify(Property::Value);
  if (onChange) onChange();
}

void ScrollBar::UserSetValue(int value) {
  if (!Store(value)) return;
  if (onChange) onChange();
}

CommandButton::CommandButton(std::wstring name, Control* container, Geometry g, std::wstring caption)
    : Control(ControlKind::CommandButton, std::move(name), container, g) {
  SetCaption(std::move(caption));
}

void CommandButton::Click() {
  if (onClick) onClick();
}

OptionButton::OptionButton(std::wstring name, Control* container, Geometry g, std::wstring caption)
    : Control(ControlKind::OptionButton, std::move(name), container, g) {
  SetCaption(std::move(caption));
}

void OptionButton::SetValue(bool value) {
  if (value_ == value) return;
  value_ = value;
  // The others are cleared and their views told before onClick runs, so the handler finds only
  // this button selected. They do not raise their own onClick. Without a group, no other button
  // changes.
  if (value && group_ != nullptr) {
    for (OptionButton* other : *group_) {
      if (other != this && other->value_) {
        other->value_ = false;
        other->Notify(Property::Value);
      }
    }
  }
  Notify(Property::Value);
  if (value && onClick) onClick();
}

namespace {

wchar_t Fold(wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c))); }

}  // namespace

bool WildcardMatch(const std::wstring& pattern, const std::wstring& name) {
  // Iterative match with one backtrack point for the latest '*'.
  std::size_t p = 0, n = 0, starP = std::wstring::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::wstring::npos) {
      // Lets the latest '*' take one more character and tries again. For "*ab" on "aab", the first
      // try fails at the second 'a'; the '*' then takes the first 'a' and the rest matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // Pattern left over means failure: "a?" does not match "a".
  return p == pattern.size();
}

FileList::FileList(std::wstring name, Control* container, Geometry g, std::wstring pattern)
    : Control(ControlKind::FileList, std::move(name), container, g), pattern_(std::move(pattern)) {}

bool FileList::SetPath(std::wstring folder) {
  std::vector<std::wstring> names;
  // Lists into a local, so that a failure leaves the old path, names and entries in place.
  if (lister_ == nullptr || !lister_->List(folder, names)) return false;
  path_ = std::move(folder);
  names_ = std::move(names);
  Refill();
  return true;
}

void FileList::SetPattern(std::wstring pattern) {
  if (pattern_ == pattern) return;
  pattern_ = std::move(pattern);
  // A new pattern lists the folder afresh: files written or removed since
  // it was last read are seen.
  if (lister_ != nullptr && !path_.empty()) {
    std::vector<std::wstring> names;
    // Unlike SetPath, a failed listing here empties the list, while the path stays for a later
    // try.
    if (!lister_->List(path_, names)) names.clear();
    names_ = std::move(names);
  }
  Refill();
}

void FileList::Refill() {
  std::vector<std::wstring> patterns;
  std::size_t start = 0;
  // Empty pieces are skipped, so "*.jpg;;*.bmp" gives two patterns, and an empty pattern gives
  // none and leaves the list empty. Spaces around a ";" stay part of the pattern.
  while (start <= pattern_.size()) {
    std::size_t end = pattern_.find(L';', start);
    if (end == std::wstring::npos) end = pattern_.size();
    if (end > start) patterns.push_back(pattern_.substr(start, end - start));
    start = end + 1;
  }
  entries_.clear();
  for (const std::wstring& name : names_) {
    for (const std::wstring& pattern : patterns) {
      if (WildcardMatch(pattern, name)) {
        entries_.push_back(name);
        // A name that matches several patterns is listed once.
        break;
      }
    }
  }
  // Names that differ only in case compare as equal, and std::sort promises no order between them.
  std::sort(entries_.begin(), entries_.end(), [](const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](wchar_t x, wchar_t y) { return Fold(x) < Fold(y); });
  });
  Notify(Property::List);
}

PictureBox::PictureBox(std::wstring name, Control* container, Geometry g, int borderPixels)
    : Control(ControlKind::PictureBox, std::move(name), container, g), borderPixels_(borderPixels) {}

Form::Form(std::wstring name, Geometry outer, std::wstring caption)
    : Control(ControlKind::Form, std::move(name), nullptr, outer) {
  SetCaption(std::move(caption));
}

}  // namespace rt
