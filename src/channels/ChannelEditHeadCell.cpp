/*
 * Lays out a centred icon button above a caption and passes taps to the delegate. The picture and
 * caption text are left to the code that supplies the cell.
 */
#include "channels/ChannelEditHeadCell.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelEditHeadCell::ChannelEditHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  setBackgroundColor(GameCommon::getThemeColor());
  contentView()->setBackgroundColor(GameCommon::getThemeColor());
  // Centred by its width of 75: a screen 375 wide puts it at x = 150. It ends at y = 103, 20 above
  // the caption.
  headImageView_ = std::make_shared<ui::Button>(ui::Rect::make((W - 75) / 2, 28, 75, 75));
  // About half of 75, which rounds the square into a circle once clipping is on.
  headImageView_->layer()->setCornerRadius(37);
  headImageView_->setClipsToBounds(true);
  headImageView_->setUserInteractionEnabled(true);
  headImageView_->addTarget([this](ui::Control&) { headOnClickAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headImageView_);
  msgLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 123, W, 12));
  msgLabel_->setFont(ui::Font::systemFont(12));
  msgLabel_->setTextColor(ui::Color::whiteColor());
  msgLabel_->setTextAlignment(ui::TextAlignment::Center);
  msgLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(msgLabel_);
}

// Without a delegate the tap has no effect.
void ChannelEditHeadCell::headOnClickAction() {
  if (delegate_) delegate_->channelEditHeadChannel(*this);
}
