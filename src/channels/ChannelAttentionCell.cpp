/*
 * Builds a row with one wide button that starts disabled and titled "取消关注"; the title and state
 * can be changed through logOutBtn(). A tap runs logoutAction, which hands the cell itself to the
 * delegate, or does nothing when no delegate is set.
 */
#include "channels/ChannelAttentionCell.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ZVButton.h"

ChannelAttentionCell::ChannelAttentionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  logOutBtn_ = std::make_shared<ZVButton>(ui::Rect::make(20, 15, W - 40, 36));
  logOutBtn_->layer()->setCornerRadius(5);
  logOutBtn_->setClipsToBounds(true);
  // One image serves both states, so disabling the button doesn't change its background.
  const auto background = GameCommon::imageWithColor(ui::Color::rgb255(232, 232, 232), ui::Size{W - 40, 36});
  logOutBtn_->setBackgroundImage(background, ui::ControlState::Normal);
  logOutBtn_->setBackgroundImage(background, ui::ControlState::Disabled);
  logOutBtn_->setTitle("取消关注", ui::ControlState::Normal);
  logOutBtn_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
  logOutBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  logOutBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Disabled);
  // Both flags start off, so both have to be turned on before a tap can reach logoutAction.
  logOutBtn_->setEnabled(false);
  logOutBtn_->setUserInteractionEnabled(false);
  logOutBtn_->addTarget([this](ui::Control&) { logoutAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(logOutBtn_);
}

void ChannelAttentionCell::logoutAction() {
  if (delegate) delegate->attentionChannel(*this);
}
