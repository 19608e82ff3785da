#pragma once
// The label of a short toast: it sizes itself around its text and centres itself on its
// superview.

#include <string>

#include "ui/Label.h"

class ToastLabel : public ui::Label {
 public:
  // Room around the text: 20 points left and right, 10 above and below.
  static constexpr double kHorizontalPadding = 40;
  static constexpr double kVerticalPadding = 20;
  // The text wraps at the screen width less this.
  static constexpr double kScreenInset = 100;

  using ui::Label::Label;

  // Sets the text, measures it (at most the main screen's width − 100 wide), becomes 40 points
  // wider and 20 higher than the text (keeping its origin), puts its centre on its superview's
  // centre ((0, 0) without one) and lays itself out. Style the label and add it first.
  void setText(std::string text);
};
