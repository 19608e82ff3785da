/*
 * Builds the bar as a button holding a label and an icon, whose frames are worked out in
 * layoutSubviews. The setters store the new value, hand it to the view it belongs to and ask for
 * another layout.
 */
#include "messages/TopBarMessageView.h"

#include "app/NSStringStringFrame.h"
#include "app/MImageCache.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

TopBarMessageView::TopBarMessageView(const ui::Rect& frame) : ui::Button(frame) {
  setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  setBackgroundColor(warningBgColor_);
  label = std::make_shared<ui::Label>();
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::black());
  label->setFont(ui::Font::systemFont(14));
  label->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  addSubview(label);
  iconIgv = std::make_shared<ui::ImageView>();
  iconIgv->setImage(MImageCache::sharedImageCache().imageFromKey("ico_error"));
  addSubview(iconIgv);
}

void TopBarMessageView::setWarningText(std::string text) {
  warningText_ = std::move(text);
  label->setText(warningText_);
  // The label's frame is the measured size of its text, so without a new layout a longer text
  // would be cut to the old frame.
  setNeedsLayout();
}

void TopBarMessageView::setWarningBgColor(ui::Color color) {
  warningBgColor_ = color;
  setBackgroundColor(color);
  setNeedsLayout();
}

void TopBarMessageView::layoutSubviews() {
  ui::Button::layoutSubviews();
  const double width = bounds().width();
  const double height = bounds().height();
  label->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  const ui::Size text = NSStringStringFrame::boundingRectWithSize(label->text(), {width * 0.9, 20}, label->font());
  // Without an image the icon shrinks to nothing; with one, in a bar 40 high, it starts at (40 −
  // 25) / 2 = 7.5.
  const double side = iconIgv->image() ? 25 : 0;
  iconIgv->setFrame(ui::Rect::make(20, (height - side) / 2, side, side));
  // The text is centred on the screen's width, not the bar's: on a 320 wide screen a text 100 wide
  // starts at 110.
  const double screenWidth = ui::Screen::main().bounds().width();
  label->setFrame(ui::Rect::make((screenWidth - text.width) / 2, (height - text.height) / 2, text.width, text.height));
}
