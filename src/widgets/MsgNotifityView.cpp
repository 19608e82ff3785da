#include "widgets/MsgNotifityView.h"

#include <algorithm>
#include <string>

#include "app/UILabelStringFrame.h"
#include "ui/Label.h"

MsgNotifityView::MsgNotifityView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  auto label = std::make_shared<ui::Label>(ui::Rect::make(0, 0, kPillHeight, kPillHeight));
  label->setBackgroundColor(ui::Color::redColor());
  label->layer()->setCornerRadius(kPillRadius);
  label->setClipsToBounds(true);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(11));
  setUnreadCountLabel(std::move(label));
}

void MsgNotifityView::setUnreadCountLabel(std::shared_ptr<ui::Label> label) {
  if (unreadCountLabel_ == label) return;
  if (unreadCountLabel_) unreadCountLabel_->removeFromSuperview();
  unreadCountLabel_ = std::move(label);
  if (unreadCountLabel_) addSubview(unreadCountLabel_);
}

void MsgNotifityView::setMsgCount(int64_t count) { setMsgCount(count, false); }

void MsgNotifityView::setMsgCount(int64_t count, bool isSimple) {
  if (count <= 0) {
    hide();
    return;
  }
  show();
  if (isSimple) {
    simpleDot(count);
    return;
  }
  dot_ = false;
  unreadCountLabel_->setText(count < 100 ? std::to_string(count) : std::string("99+"));
  const double width =
      std::max(kMinimumTextWidth, UILabelStringFrame::boundingRectWithSize(*unreadCountLabel_, {100, 100}).width);
  unreadCountLabel_->setFrame(ui::Rect::make(0, 0, width + 5, kPillHeight));
  unreadCountLabel_->layer()->setCornerRadius(kPillRadius);
}

void MsgNotifityView::simpleDot(int64_t count) {
  if (count <= 0) {
    hide();
    return;
  }
  dot_ = true;
  unreadCountLabel_->layer()->setCornerRadius(kDotSize / 2);
  unreadCountLabel_->setFrame(ui::Rect::make(0, 0, kDotSize, kDotSize));
  unreadCountLabel_->setText({});
}

void MsgNotifityView::hide() {
  dot_ = false;
  unreadCountLabel_->setText({});
  unreadCountLabel_->setHidden(true);
}

void MsgNotifityView::show() { unreadCountLabel_->setHidden(false); }

bool MsgNotifityView::isShowingBadge() const { return !unreadCountLabel_->isHidden(); }
