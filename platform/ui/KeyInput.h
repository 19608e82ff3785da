#pragma once
// A computer's keyboard as the phone would take it: the keys the input method passed on, and
// the text it committed. The desktop shell hands both over here; tests type through the same
// two calls.

#include <string>

#include "ui/KeyCommand.h"

namespace ui {

class KeyInput {
 public:
  // Typing serves the key window: while an alert or a sheet of a window of its own is key, the
  // first responder of the window behind it gets no keys and no text.
  // Escape and Alt+Left go back in the key window (KeyCommand). With a first responder,
  // Backspace and Delete delete backwards (the phone has one delete key), Return presses the
  // keyboard's return key, and Ctrl+C, X, V and A copy, cut, paste and select all. Answers
  // whether the key was taken.
  static bool press(const KeyPress& key);
  // Types the text into the first responder through the keyboard, whose change veto decides.
  // False when nothing has the focus or the text is empty.
  static bool commitText(const std::string& text);
};

}  // namespace ui
