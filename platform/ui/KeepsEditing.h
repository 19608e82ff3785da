#pragma once
// A view whose controls leave the editing of a field to it: a form that ends the typing itself
// where its own steps need it, so that a choice made while typing stays where it was made. A tap on
// a control anywhere else ends the editing of the field first (Control); inside such a view it
// does not.

namespace ui {

class KeepsEditing {
 public:
  virtual ~KeepsEditing() = default;
};

}  // namespace ui
