#pragma once
// An overlay with a way out of its own (an alert, a sheet, a menu, a browser laid over the
// window): the back keys (Escape, Alt+Left) close the frontmost one that shows before the screen
// beneath goes back. KeyCommand finds it among the views of the visible windows.

namespace ui {

class BackDismissible {
 public:
  // When the back keys reach it: an alert, a sheet or a menu asks something now and closes before
  // anything else; a browser or a card laid over the window closes after the typing of a focused
  // input has ended (KeyCommand).
  enum class Layer { Question, Cover };

  virtual ~BackDismissible() = default;
  virtual Layer backLayer() const { return Layer::Question; }
  // Closes the overlay as its own way out does (its cancel button, a tap outside it). Answers
  // whether the key was taken: an overlay that cannot close this way (an alert without a cancel
  // button) takes it all the same, so that nothing goes back underneath it.
  virtual bool dismissForBackKey() = 0;
};

}  // namespace ui
