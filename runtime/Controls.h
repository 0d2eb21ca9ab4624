#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Control.h"

namespace rt {

// Setting a value from code raises the same handler as the user's action, and
// setting a value equal to the current one raises nothing. Every control
// implements that rule here, so no handler has to.
using Handler = std::function<void()>;

class Frame : public Control {
 public:
  Frame(std::wstring name, Control* container, Geometry g, std::wstring caption);
};

class Label : public Control {
 public:
  Label(std::wstring name, Control* container, Geometry g, std::wstring caption);
  std::uint32_t BackColor() const { return backColor_; }
  void SetBackColor(std::uint32_t colour);
  bool Border() const { return border_; }
  void SetBorder(bool border) { border_ = border; }

 private:
  std::uint32_t backColor_ = 0x8000000F;  // the system's button-face colour
  bool border_ = false;
};

class TextBox : public Control {
 public:
  TextBox(std::wstring name, Control* container, Geometry g, std::wstring text);
  const std::wstring& Text() const { return text_; }
  void SetText(std::wstring text);      // from code: pushed to the view
  void UserSetText(std::wstring text);  // from the view: not pushed back
  // Selects `length` characters from `start` (counted from 0), as the
  // program asks; the view does not report the user's own selection, so
  // these tell what the program last selected.
  void SetSelection(int start, int length);
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  Handler onChange;

 private:
  bool Store(std::wstring text);
  std::wstring text_;
  int selStart_ = 0;
  int selLength_ = 0;
};

class CheckBox : public Control {
 public:
  CheckBox(std::wstring name, Control* container, Geometry g, std::wstring caption);
  int Value() const { return value_; }  // 0 clear, 1 ticked
  void SetValue(int value);
  void UserSetValue(int value);

 private:
  int value_ = 0;
};

class ScrollBar : public Control {
 public:
  ScrollBar(std::wstring name, Control* container, Geometry g, int min, int max, int smallChange, int largeChange,
            int value);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }
  int Value() const { return value_; }
  void SetValue(int value);      // from code
  void UserSetValue(int value);  // from the view: an arrow, the track, the keyboard, the end of a drag
  Handler onChange;

 private:
  bool Store(int value);
  int min_, max_, smallChange_, largeChange_, value_;
};

class CommandButton : public Control {
 public:
  CommandButton(std::wstring name, Control* container, Geometry g, std::wstring caption);
  void Click();  // the user's click, or a click from code
  Handler onClick;
};

// Option buttons in one container form a group: selecting one clears the others.
class OptionButton : public Control {
 public:
  OptionButton(std::wstring name, Control* container, Geometry g, std::wstring caption);
  bool Value() const { return value_; }
  void SetValue(bool value);  // true selects this one and raises its click; false just clears it
  void UserSelect() { SetValue(true); }
  Handler onClick;
  void JoinGroup(std::vector<OptionButton*>* group) { group_ = group; }

 private:
  bool value_ = false;
  std::vector<OptionButton*>* group_ = nullptr;
};

// Lists the names, without folder, of the files in a folder.
class FolderLister {
 public:
  virtual ~FolderLister() = default;
  // False when the folder cannot be listed (missing, not a folder, no access).
  virtual bool List(const std::wstring& folder, std::vector<std::wstring>& names) = 0;
};

// True when `name` matches the wildcard pattern ('*' any run, '?' one
// character), compared without regard to letter case, as the file system does.
bool WildcardMatch(const std::wstring& pattern, const std::wstring& name);

// A hidden list of the files in its folder that match any of the
// ";"-separated patterns, sorted without regard to case.
class FileList : public Control {
 public:
  FileList(std::wstring name, Control* container, Geometry g, std::wstring pattern);
  void SetLister(FolderLister* lister) { lister_ = lister; }

  const std::wstring& Path() const { return path_; }
  // Lists the folder. False, and nothing changed, when it cannot be listed.
  bool SetPath(std::wstring folder);
  const std::wstring& Pattern() const { return pattern_; }
  void SetPattern(std::wstring pattern);

  std::int64_t ListCount() const { return static_cast<std::int64_t>(entries_.size()); }
  const std::wstring& List(std::int64_t index) const { return entries_.at(static_cast<std::size_t>(index)); }

 private:
  void Refill();
  FolderLister* lister_ = nullptr;
  std::wstring path_;
  std::wstring pattern_;
  std::vector<std::wstring> names_;    // everything in the folder
  std::vector<std::wstring> entries_;  // those that match the pattern
};

// The drawing surface of a picture box, provided by the platform: its
// persistent image and what can be done with it.
class PictureSurface {
 public:
  virtual ~PictureSurface() = default;
  virtual std::uintptr_t Hdc() = 0;  // device context of the persistent image
  // The same device context, for the Gdi port's one-to-one copy of a whole
  // picture into the image, which a surface may carry out lazily.
  virtual std::uintptr_t CopyTarget() { return Hdc(); }
  virtual void Cls() = 0;  // clear to the background colour
  virtual void Refresh() = 0;
  // Saves the persistent image as a Windows bitmap file.
  virtual bool SaveBitmap(const std::wstring& path) = 0;
};

class PictureBox : public Control {
 public:
  PictureBox(std::wstring name, Control* container, Geometry g, int borderPixels);
  void SetSurface(PictureSurface* surface) { surface_ = surface; }
  PictureSurface* Surface() const { return surface_; }

  int ScaleMode() const { return scaleMode_; }
  void SetScaleMode(int mode) { scaleMode_ = mode; }
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool on) { autoRedraw_ = on; }
  int BorderPixels() const { return borderPixels_; }

 private:
  PictureSurface* surface_ = nullptr;
  int scaleMode_ = 1;  // twips
  bool autoRedraw_ = false;
  int borderPixels_;
};

// The window itself: outer size in twips, caption, icon.
class Form : public Control {
 public:
  Form(std::wstring name, Geometry outer, std::wstring caption);
};

}  // namespace rt
