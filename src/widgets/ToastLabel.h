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

  // Sets the text, measures it (at most the screen width − 100 wide), becomes 40 points wider and
  // 20 higher than the text and centres itself on its superview. The label must already be in one.
  void setText(std::string text);
};
