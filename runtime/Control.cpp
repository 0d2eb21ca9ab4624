/*
 * Holds a control's state and pushes changes made from code to the attached view. Each setter
 * ignores an equal value, stores a new one and only then notifies, so a view that reads the
 * control back sees the new state. Without a view the change is simply kept.
 */
#include "Control.h"

#include <utility>

namespace rt {

Control::Control(ControlKind kind, std::wstring name, Control* container, Geometry geometry)
    : kind_(kind), name_(std::move(name)), container_(container), geometry_(geometry) {}

void Control::Notify(Property property) {
  if (view_ != nullptr) view_->Update(*this, property);
}

void Control::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Notify(Property::Visible);
}

void Control::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Notify(Property::Enabled);
}

void Control::SetWidth(double twips) {
  if (geometry_.width == twips) return;
  geometry_.width = twips;
  // Width and height share one property, so changing both updates the view twice.
  Notify(Property::Geometry);
}

void Control::SetHeight(double twips) {
  if (geometry_.height == twips) return;
  geometry_.height = twips;
  Notify(Property::Geometry);
}

void Control::SetCaption(std::wstring caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  Notify(Property::Caption);
}

}  // namespace rt
