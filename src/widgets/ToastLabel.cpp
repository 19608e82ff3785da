#include "widgets/ToastLabel.h"

#include "ui/Screen.h"

void ToastLabel::setText(std::string text) {
  ui::Label::setText(std::move(text));
  const double limit = ui::Screen::main().size().width - kScreenInset;
  const ui::Size textSize = sizeThatFits({limit, 1e7});
  setBounds(ui::Rect::make(0, 0, textSize.width + kHorizontalPadding,
                           textSize.height + kVerticalPadding));
  if (superview()) {
    const ui::Rect box = superview()->bounds();
    setCenter({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
  }
}
