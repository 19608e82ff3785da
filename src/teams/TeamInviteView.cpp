/*
 * Turns the inherited card into a heading by hiding two of its views and adding a bar under the
 * summary. setCarMsg fills the inherited labels and pictures, then ends with referLayout, which
 * places the badge strip and the bar.
 */
#include "teams/TeamInviteView.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

TeamInviteView::TeamInviteView(const ui::Rect& frame) : ATeamCarView(frame) {
  const double W = frame.width();
  msgLabel_->setHidden(true);
  lineView_->setHidden(true);
  joinBtn_ = std::make_shared<ui::Label>(
      ui::Rect::make(10, infoLabel_->frame().maxY() + 15, W - 20, kBarHeight));
  joinBtn_->setText(kJoinText);
  joinBtn_->setTextAlignment(ui::TextAlignment::Center);
  joinBtn_->setFont(ui::Font::systemFont(14));
  joinBtn_->setTextColor(ui::Color::whiteColor());
  joinBtn_->setBackgroundColor(ui::Color::rgb255(33, 159, 255));
  addSubview(joinBtn_);
}

void TeamInviteView::setCarMsg(const base::Json& message) {
  characterNameLabel_->setText(GameCommon::fieldText(message, "realm"));
  nickNameLabel_->setText(GameCommon::fieldText(message, "name"));
  infoLabel_->setText(GameCommon::fieldText(message, "desc"));
  ageLabel_->setText(GameCommon::fieldText(message, "age"));
  fillPictures(message);
  referLayout();
}

void TeamInviteView::referLayout() {
  placeStrip(*nickNameLabel_, 5);
  // Replaces the constructor's inset frame: a summary ending at 80 puts the bar at 90, across the
  // full width. The bar has to be placed again whenever infoLabel_ moves or grows.
  joinBtn_->setFrame(ui::Rect::make(0, infoLabel_->frame().maxY() + 10, frame().width(), kBarHeight));
}

void TeamInviteView::okBtnAction(ui::Button*) {
  if (delegate_) delegate_->joinAction(*this);
}
