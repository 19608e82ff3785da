/*
 * Draws a bar whose icon and text are centred as one group, and animates its arrival and
 * departure. The setters store their value and request a layout; layoutSubviews then measures the
 * text and places both parts. Joining a superview starts the slide in, while leaving is put off
 * until the slide out has ended.
 */
#include "widgets/TopWarningView.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

TopWarningView::TopWarningView(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {
  setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  setBackgroundColor(warningBgColor_);
  label_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 50, 50));
  label_->setBackgroundColor(ui::Color::clear());
  label_->setTextColor(ui::Color::whiteColor());
  label_->setFont(ui::Font::systemFont(20));
  label_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
  addSubview(label_);
  iconIgv_ = std::make_shared<ui::ImageView>(ui::Image::named("ico_error"));
  addSubview(iconIgv_);
}

void TopWarningView::setWarningText(std::string text) {
  warningText_ = std::move(text);
  label_->setText(warningText_);
  setNeedsLayout();
}

void TopWarningView::setWarningBgColor(ui::Color color) {
  warningBgColor_ = color;
  setBackgroundColor(color);
  setNeedsLayout();
}

// The icon, the gap and the text are centred as one run. In a bar 320 wide with a text of 100 the
// run is 130, so the icon starts at 95 and the label at 125.
void TopWarningView::layoutSubviews() {
  ui::Button::layoutSubviews();
  const ui::Size box = bounds().size;
  // One line, its tail cut when it is wider than 0.9 of the bar.
  const ui::Size text = ui::TextLayout::measure(label_->text(), label_->font(), {0.9 * box.width, 20},
                                                ui::LineBreakMode::TruncateTail, 1);
  label_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  label_->setNumberOfLines(1);
  const auto image = iconIgv_->image();
  // Without a usable image the icon shrinks to nothing, while the gap stays in the sum.
  const double side = image && !image->isEmpty() ? kIconSide : 0;
  iconIgv_->setFrame(ui::Rect::make((box.width - (text.width + side + kIconGap)) / 2, (box.height - side) / 2,
                                    side, side));
  label_->setFrame(ui::Rect::make(iconIgv_->frame().maxX() + kIconGap, (box.height - text.height) / 2,
                                  text.width, text.height));
}

void TopWarningView::willMoveToSuperview(ui::View* newSuperview) {
  ui::Button::willMoveToSuperview(newSuperview);
  // A null superview means the bar is leaving, which must not start a slide in.
  if (newSuperview == nullptr) return;
  // An earlier removal left the bar at 0.3.
  setAlpha(1);
  ui::Rect start = frame();
  start.origin.y -= start.size.height;
  setFrame(start);
  ui::Rect end = start;
  end.origin.y = 0;
  auto self = shared_from_this();
  ui::View::animate(kSlideDuration, [self, end] { self->setFrame(end); });
}

void TopWarningView::removeFromSuperview() {
  // A bar that is not on screen has nothing to animate, so a late call from a timer ends here.
  if (superview() == nullptr) return;
  auto self = std::static_pointer_cast<TopWarningView>(shared_from_this());
  ui::Rect end = frame();
  end.origin.y -= end.size.height;
  ui::View::animate(
      kSlideDuration,
      [self, end] {
        self->setFrame(end);
        self->setAlpha(0.3);
      },
      [self](bool) { self->ui::Button::removeFromSuperview(); });
}
