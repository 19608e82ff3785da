/*
 * Fits the label to its new text and then recentres it.
 */
#include "widgets/ToastLabel.h"

#include <limits>

#include "app/UILabelStringFrame.h"
#include "ui/Screen.h"

void ToastLabel::setText(std::string text) {
  ui::Label::setText(std::move(text));
  const double limit = ui::Screen::main().bounds().width() - kScreenInset;
  // The measurement reads the label itself, so the text must be set first. A text measuring 100 by
  // 18 gives a label of 140 by 38.
  const ui::Size textSize = UILabelStringFrame::boundingRectWithSize(
      *this, {limit, static_cast<double>(std::numeric_limits<float>::max())});
  const ui::Rect current = frame();
  setFrame(ui::Rect{current.origin, {textSize.width + kHorizontalPadding, textSize.height + kVerticalPadding}});
  setCenter(superview() != nullptr ? superview()->center() : ui::Point{0, 0});
  layoutIfNeeded();
}
