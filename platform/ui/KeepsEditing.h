#pragma once
// A view whose controls leave the editing of a field to it: a bar whose buttons hand the focus
// between its field and the keyboards themselves (an emoticon key beside the field), a form that
// ends the typing itself where its own steps need it. A tap on a control anywhere else ends the
// editing of the field first (Control); inside such a view it does not.

namespace ui {

class KeepsEditing {
 public:
  virtual ~KeepsEditing() = default;
};

}  // namespace ui
