/*
 * Builds the views of the row once, in the constructor, and leaves the texts and the picture to
 * whoever fills the row. The buttons and the state label share one strip at the bottom, so one of
 * the three show methods has to run each time a row is filled, also when it is reused. Taps end in
 * detailDeleGate, which gets the cell itself and must find the application from it.
 */
#include "groups/JoinApplyCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

JoinApplyCell::JoinApplyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : BaseGroupMsgCell(style, reuseIdentifier) {
  const double width = screenWidth();
  userInfoBg = std::make_shared<ui::Button>(ui::Rect::make(5, 50, width - 10, 60));
  userInfoBg->setBackgroundColor(ui::Color::clear());
  // The delegate is read at the moment of the tap, so it may be set after construction or cleared
  // later; with none set the tap does nothing.
  userInfoBg->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->userInfoClick(*this);
  }, ui::ControlEvents::TouchUpInside);
  bgV->addSubview(userInfoBg);
  userImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 5, 50, 50));
  // The picture takes no touches, so a tap on it reaches userInfoBg beneath, which stands for the
  // whole applicant area.
  userImageV->setUserInteractionEnabled(false);
  userInfoBg->addSubview(userImageV);
  userNameLable = std::make_shared<ui::Label>(ui::Rect::make(65, 3, 100, 20));
  userNameLable->setFont(ui::Font::systemFont(14));
  userNameLable->setTextColor(ui::Color::gray());
  userNameLable->setText("用户昵称");
  userNameLable->setBackgroundColor(ui::Color::clear());
  userInfoBg->addSubview(userNameLable);
  joinReasonLable = std::make_shared<ui::Label>(ui::Rect::make(65, 15, width - 95, 40));
  joinReasonLable->setFont(ui::Font::systemFont(12));
  joinReasonLable->setTextColor(ui::Color::gray());
  joinReasonLable->setTextAlignment(ui::TextAlignment::Left);
  joinReasonLable->setNumberOfLines(2);
  joinReasonLable->setBackgroundColor(ui::Color::clear());
  userInfoBg->addSubview(joinReasonLable);

  // The three widths and the one-point gaps fill the strip from 3 to width - 13. At a width of 320
  // each button is about 100.67 wide, they start at 3, 104.67 and 206.33, and the last ends at
  // 307.
  const double third = (width - 18) / 3;
  agreeBtn = rowButton(ui::Rect::make(3, 114, third, 33), "同意");
  desAgreeBtn = rowButton(ui::Rect::make(third + 4, 114, third, 33), "拒绝");
  ignoreBtn = rowButton(ui::Rect::make(2 * third + 5, 114, third, 33), "忽略");
  agreeBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->agreeMsg(*this);
  }, ui::ControlEvents::TouchUpInside);
  desAgreeBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->desAgreeMsg(*this);
  }, ui::ControlEvents::TouchUpInside);
  ignoreBtn->addTarget([this](ui::Control&) {
    if (detailDeleGate) detailDeleGate->ignoreMsg(*this);
  }, ui::ControlEvents::TouchUpInside);
  for (const auto& button : {agreeBtn, desAgreeBtn, ignoreBtn}) bgV->addSubview(button);
  // Side by side, the three round only the card's outer bottom corners.
  agreeBtn->layer()->setMaskedCorners(ui::RectCornerBottomLeft);
  desAgreeBtn->layer()->setMaskedCorners(0);
  ignoreBtn->layer()->setMaskedCorners(ui::RectCornerBottomRight);

  // Lies over the same strip as the buttons, 114 to 147, and is added after them, so it would
  // cover them if both were visible.
  stateLable = std::make_shared<ui::Label>(ui::Rect::make(2, 114, width - 14, 33));
  stateLable->setTextAlignment(ui::TextAlignment::Center);
  stateLable->setTextColor(ui::Color::gray());
  stateLable->setFont(ui::Font::systemFont(14));
  stateLable->setBackgroundColor(ui::Color::white(230.0 / 255, 0.7));
  stateLable->layer()->setCornerRadius(3);
  stateLable->layer()->setMaskedCorners(ui::RectCornerBottomLeft | ui::RectCornerBottomRight);
  stateLable->setClipsToBounds(true);
  stateLable->setText("已同意");
  bgV->addSubview(stateLable);
}

void JoinApplyCell::showButtons() {
  for (const auto& button : {agreeBtn, desAgreeBtn, ignoreBtn}) button->setHidden(false);
  stateLable->setHidden(true);
}

// An empty text still hides the buttons and leaves the blank grey strip; showNothing removes the
// strip as well.
void JoinApplyCell::showState(const std::string& text) {
  for (const auto& button : {agreeBtn, desAgreeBtn, ignoreBtn}) button->setHidden(true);
  stateLable->setHidden(false);
  stateLable->setText(text);
}

void JoinApplyCell::showNothing() {
  for (const auto& button : {agreeBtn, desAgreeBtn, ignoreBtn}) button->setHidden(true);
  stateLable->setHidden(true);
}
