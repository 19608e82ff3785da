/*
 * Draws a team invitation card whose height follows its text. The constructor creates the subviews
 * and fixed styles, leaving most frames unset; setInfoDict fills in the texts, measures the
 * message and stacks everything from the top down. It records the total in cellHeight_, which a
 * caller can read only after a fill.
 */
#include "teams/views/GroupTeamInviteView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

GroupTeamInviteView::GroupTeamInviteView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  layer()->setCornerRadius(5);
  setClipsToBounds(true);
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 35, 32));
  addSubview(headImageView_);
  contentLabel_ = std::make_shared<ui::Label>();
  contentLabel_->setFont(ui::Font::systemFont(14));
  contentLabel_->setTextColor(ui::Color::whiteColor());
  contentLabel_->setNumberOfLines(0);
  addSubview(contentLabel_);
  realmLabel_ = std::make_shared<ui::Label>();
  realmLabel_->setFont(ui::Font::systemFont(12));
  realmLabel_->setTextColor(ui::Color::whiteColor());
  realmLabel_->setTextAlignment(ui::TextAlignment::Right);
  addSubview(realmLabel_);
  view_ = std::make_shared<ui::View>();
  view_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(view_);
  btnLabel_ = std::make_shared<ui::Label>();
  btnLabel_->setFont(ui::Font::systemFont(12));
  btnLabel_->setTextColor(ui::Color::white(178.0 / 255));
  btnLabel_->setTextAlignment(ui::TextAlignment::Left);
  btnLabel_->setText("加入组队");
  view_->addSubview(btnLabel_);
  tImage_ = std::make_shared<ui::ImageView>();
  view_->addSubview(tImage_);
}

GroupTeamInviteView::~GroupTeamInviteView() = default;

void GroupTeamInviteView::setInfoDict(const base::Json& info) {
  // The width comes from the current frame, so the card needs its final width before the fill;
  // after a width change it must be filled again.
  const double W = frame().width();
  const std::string msg = GameCommon::fieldText(info, "msg");
  realmLabel_->setText(GameCommon::fieldText(info, "realm") + "|" + GameCommon::fieldText(info, "teamType"));
  contentLabel_->setText(msg);
  headImageView_->setImage(ui::Image::named("head"));
  tImage_->setImage(ui::Image::named("rightCard"));
  headImageView_->setFrame(ui::Rect::make(10, 10, 35, 32));
  // Width and font size repeat those of contentLabel_, so the measured height fits the wrapped
  // text. The 67 is 57 on the left for the picture plus 10 on the right.
  const double h =
      NSStringStringFrame::boundingRectWithSize(msg, {W - 67, 1e7}, ui::Font::systemFont(14)).height;
  contentLabel_->setFrame(ui::Rect::make(57, 10, W - 67, h));
  // H is where the bar begins. A text 51 high gives 95: text from 10 to 61, realm line from 73 to
  // 85, then 10 of space. A text 17 high gives 61, which is raised to 75.
  const double H = std::max(h + 10 + 12 + 12 + 10, kLeastContentHeight);
  realmLabel_->setFrame(ui::Rect::make(10, H - 22, W - 20, 12));
  view_->setFrame(ui::Rect::make(0, H, W, kBarHeight));
  btnLabel_->setFrame(ui::Rect::make(10, 0, W - 22.5, kBarHeight));
  tImage_->setFrame(ui::Rect::make(W - 22.5, 6, 12.5, 15));
  // The card clips its subviews, so a frame shorter than this value cuts off the bar.
  cellHeight_ = H + kBarHeight;
}
