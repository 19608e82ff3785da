/*
 * Lets the base label draw first and then fills the strike over it, placed by the measured text
 * width.
 */
#include "pay/DiscountLabel.h"

#include "ui/GraphicsContext.h"

ui::Rect DiscountLabel::strikeRect() const {
  const ui::Size size = bounds().size;
  const double textWidth = sizeThatFits({0, 0}).width;
  double x = 0;
  // Text 40 wide in a label of 100 starts at 30 when centred and at 60 when right-aligned.
  if (textAlignment() == ui::TextAlignment::Center) x = (size.width - textWidth) / 2;
  if (textAlignment() == ui::TextAlignment::Right) x = size.width - textWidth;
  return ui::Rect::make(x, size.height / 2, textWidth, 1);
}

void DiscountLabel::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  ui::Label::drawRect(context, rect);
  context.setFillColor(strikeColor());
  context.fillRect(strikeRect());
}
