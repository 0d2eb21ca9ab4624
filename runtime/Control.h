#pragma once

#include <string>

namespace rt {

class Control;

// What a view is told when the program changes a control from code.
enum class Property { Text, Value, Visible, Enabled, Geometry, Caption, BackColor, List, Selection };

// A platform view mirrors control objects: the program changes the object and
// the object pushes the change to its view; the view turns a user's action
// into a User* call on the object, which raises the handler without pushing
// the change back.
class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void Update(Control& control, Property property) = 0;
};

// Geometry in twips, relative to the container's top-left corner.
struct Geometry {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

enum class ControlKind {
  Form,
  Frame,
  TextBox,
  CheckBox,
  ScrollBar,
  Label,
  CommandButton,
  OptionButton,
  FileList,
  PictureBox
};

class Control {
 public:
  Control(ControlKind kind, std::wstring name, Control* container, Geometry geometry);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind Kind() const { return kind_; }
  const std::wstring& Name() const { return name_; }
  Control* Container() const { return container_; }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  const Geometry& Place() const { return geometry_; }
  double Left() const { return geometry_.left; }
  double Top() const { return geometry_.top; }
  double Width() const { return geometry_.width; }
  double Height() const { return geometry_.height; }
  void SetWidth(double twips);
  void SetHeight(double twips);

  // Caption of frames, buttons, labels, check and option boxes; the form's title.
  const std::wstring& Caption() const { return caption_; }
  void SetCaption(std::wstring caption);

  void AttachView(ControlView* view) { view_ = view; }

 protected:
  void Notify(Property property);

 private:
  ControlKind kind_;
  std::wstring name_;
  Control* container_;
  Geometry geometry_;
  bool visible_ = true;
  bool enabled_ = true;
  std::wstring caption_;
  ControlView* view_ = nullptr;
};

}  // namespace rt
