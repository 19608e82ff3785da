/*
 * Shows an invitation card: a picture beside a message of any length, a line of details under it,
 * and a strip along the bottom. setInfoDict fills the texts and lays the card out at once, which
 * also works out cellHeight_, the height the card needs. The view does not resize itself, and the
 * message wraps to the current width, so the width has to be right before the data is set.
 */
#include "teams/GroupTeamInviteView.h"

#include <algorithm>
#include <limits>

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace {
constexpr double kStrip = 28;
}

GroupTeamInviteView::GroupTeamInviteView(const ui::Rect& frame) : ui::View(frame) {
  layer()->setCornerRadius(5);
  setClipsToBounds(true);
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 35, 32));
  addSubview(headImageView_);
  contentLabel_ = std::make_shared<ui::Label>();
  contentLabel_->setFont(ui::Font::systemFont(14));
  contentLabel_->setTextColor(ui::Color::whiteColor());
  // Zero means no limit on lines, so the whole message is shown.
  contentLabel_->setNumberOfLines(0);
  addSubview(contentLabel_);
  realmLabel_ = std::make_shared<ui::Label>();
  realmLabel_->setFont(ui::Font::systemFont(12));
  realmLabel_->setTextColor(ui::Color::whiteColor());
  addSubview(realmLabel_);
  bottomView_ = std::make_shared<ui::View>();
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bottomView_);
  joinLabel_ = std::make_shared<ui::Label>();
  joinLabel_->setFont(ui::Font::systemFont(12));
  joinLabel_->setTextColor(ui::Color::gray());
  joinLabel_->setText("加入组队");
  bottomView_->addSubview(joinLabel_);
  arrowView_ = std::make_shared<ui::ImageView>();
  bottomView_->addSubview(arrowView_);
}

GroupTeamInviteView::~GroupTeamInviteView() = default;

void GroupTeamInviteView::setInfoDict(const base::Json& info) {
  // Anything but an object is treated as one with no fields.
  const base::Json fields = info.is_object() ? info : base::Json::object();
  realmLabel_->setText(GameCommon::fieldText(fields, "realm") + "|" +
                       GameCommon::fieldText(fields, "teamType"));
  contentLabel_->setText(GameCommon::fieldText(fields, "msg"));
  headImageView_->setImage(ui::Image::named("head"));
  arrowView_->setImage(ui::Image::named("rightCard"));
  // Called directly so that cellHeight_ fits the new message as soon as this returns.
  layoutSubviews();
}

void GroupTeamInviteView::layoutSubviews() {
  const ui::Rect bounds = this->bounds();
  // 52 points at the left for the picture and 8 at the right; a view narrower than 60 gets 0.
  const double textWidth = std::max(0.0, bounds.size.width - 60);
  const ui::Size text =
      contentLabel_->sizeThatFits({textWidth, std::numeric_limits<double>::max()});
  contentLabel_->setFrame(ui::Rect::make(52, 8, textWidth, text.height));
  realmLabel_->setFrame(ui::Rect::make(52, 8 + text.height + 4, textWidth, 16));
  // The strip hangs from the view's present bottom edge, not from cellHeight_.
  bottomView_->setFrame(ui::Rect::make(0, bounds.size.height - kStrip, bounds.size.width, kStrip));
  joinLabel_->setFrame(ui::Rect::make(10, 6, 100, 16));
  arrowView_->setFrame(ui::Rect::make(bounds.size.width - 20, 9, 10, 10));
  // The height of the upper part is at least 75. A message 17 high gives max(61, 75) + 28 = 103,
  // and one 51 high gives 95 + 28 = 123.
  cellHeight_ = std::max(text.height + 44, 75.0) + kStrip;
}
