/*
 * Builds one row that serves several notices by creating all its buttons up front and letting the
 * caller choose which are visible. Clicks are passed to the delegate together with the cell, so
 * the receiver can tell which row was meant.
 */
#include "groups/CreateGroupMsgCell.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

CreateGroupMsgCell::CreateGroupMsgCell(ui::TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : BaseGroupMsgCell(style, reuseIdentifier) {
  const double width = screenWidth();
  contentLable = std::make_shared<ui::Label>(ui::Rect::make(30, 42, width - 70, 60));
  contentLable->setTextAlignment(ui::TextAlignment::Center);
  contentLable->setTextColor(ui::Color::gray());
  contentLable->setFont(ui::Font::systemFont(14));
  contentLable->setNumberOfLines(4);
  contentLable->setBackgroundColor(ui::Color::clear());
  contentLable->setText("申请理由");
  bgV->addSubview(contentLable);

  const double half = (width - 17) / 2;
  // The first two buttons share the row. At width 320, half is 151.5: the left one spans 3 to
  // 154.5 and the right one 155.5 to 308.
  oneBtn = rowButton(ui::Rect::make(3, 114, half, 33), "邀请新成员");
  twoBtn = rowButton(ui::Rect::make(half + 4, 114, half + 1, 33), "群组小技巧");
  // This button and the next have the same frame and cover the pair above, so showOnly must select
  // either the pair or one wide button.
  threeBtn = rowButton(ui::Rect::make(3, 114, width - 16, 33), "查看进度");
  foreBtn = rowButton(ui::Rect::make(3, 114, width - 16, 33), "开始聊天");
  oneBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->inviteClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  twoBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->skillClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  threeBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->detailClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  foreBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->chatClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  for (const auto& button : {oneBtn, twoBtn, threeBtn, foreBtn}) bgV->addSubview(button);
}

void CreateGroupMsgCell::showOnly(std::initializer_list<ui::Button*> buttons) {
  // Sets every button on each call, so a reused cell keeps no visibility from its former row. An
  // empty list hides all four.
  for (const auto& button : {oneBtn, twoBtn, threeBtn, foreBtn})
    button->setHidden(std::find(buttons.begin(), buttons.end(), button.get()) == buttons.end());
}
