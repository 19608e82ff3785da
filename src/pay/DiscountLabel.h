#pragma once
// A price label struck through: a line 1 point high across its text, at half its height.

#include "ui/Label.h"

class DiscountLabel : public ui::Label {
 public:
  using ui::Label::Label;
  static ui::Color strikeColor() { return ui::Color::rgb255(153, 153, 153); }
  // Where the line lies in the label's bounds.
  ui::Rect strikeRect() const;

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
};
