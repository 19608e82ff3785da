#include "widgets/MsgNotifityView.h"

#include <algorithm>
#include <string>

#include "ui/Label.h"

MsgNotifityView::MsgNotifityView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  badge_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, frame.size.width, frame.size.height));
  badge_->setBackgroundColor(ui::Color::rgb255(240, 60, 60));
  badge_->layer()->setMasksToBounds(true);
  badge_->setUserInteractionEnabled(false);
  badge_->setHidden(true);
  addSubview(badge_);
  label_ = std::make_shared<ui::Label>(badge_->bounds());
  label_->setFont(ui::Font::boldSystemFont(11));
  label_->setTextColor(ui::Color::whiteColor());
  label_->setBackgroundColor(ui::Color::clear());
  label_->setTextAlignment(ui::TextAlignment::Center);
  badge_->addSubview(label_);
}

void MsgNotifityView::setMsgCount(int64_t count) { setMsgCount(count, false); }

void MsgNotifityView::setMsgCount(int64_t count, bool isSimple) {
  dot_ = isSimple;
  if (count <= 0) {
    label_->setText({});
    badge_->setHidden(true);
    return;
  }
  const ui::Size size = bounds().size;
  if (isSimple) {
    label_->setText({});
    badge_->setFrame(ui::Rect::make((size.width - kDotSize) / 2, (size.height - kDotSize) / 2,
                                    kDotSize, kDotSize));
    badge_->layer()->setCornerRadius(kDotSize / 2);
  } else {
    label_->setText(count >= 100 ? std::string("99+") : std::to_string(count));
    badge_->setFrame(ui::Rect::make(0, 0, size.width, size.height));
    badge_->layer()->setCornerRadius(std::min(size.width, size.height) / 2);
    label_->setFrame(badge_->bounds());
  }
  badge_->setHidden(false);
}

bool MsgNotifityView::isShowingBadge() const { return !badge_->isHidden(); }
