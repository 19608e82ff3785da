#pragma once
// An overlay with a way out of its own (an alert, a sheet, a menu, a browser laid over the
// window): the back keys (Escape, Alt+Left) close the frontmost one that shows before the screen
// beneath goes back. KeyCommand finds it among the views of the visible windows.

namespace ui {

class BackDismissible {
 public:
  virtual ~BackDismissible() = default;
  // Closes the overlay as its own way out does (its cancel button, a tap outside it). Answers
  // whether the key was taken: an overlay that cannot close this way (an alert without a cancel
  // button) takes it all the same, so that nothing goes back underneath it.
  virtual bool dismissForBackKey() = 0;
};

}  // namespace ui
