/*
 * Shows a team's members as round heads inside a square view. The constructor builds three image
 * views and a number label, all hidden, and setTeamUsers later decides which of them appear and
 * where. It keeps the list, hides everything, then places and reveals what the member count calls
 * for, so the view can be given a new list again and again. Sizes scale with the screen width
 * rather than with the frame.
 */
#include "teams/TeamUserHeadView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

// A member's field as the head row reads it: only from a dictionary holding the key with a
// non-null value.
std::string teamUserHeadField(const base::Json& member, const char* key) {
  return GameCommon::fieldText(member, key);
}

// Works from the centre: side 22 at (11, 11) gives a frame from (0, 0) with radius 11. Setting the
// radius here too undoes the large one that a single member leaves on headImageV1_.
void teamUserHeadPlace(ui::View& view, double side, ui::Point centre) {
  view.setFrame(ui::Rect::make(centre.x - side / 2, centre.y - side / 2, side, side));
  view.layer()->setCornerRadius(side / 2);
}

}  // namespace

double TeamUserHeadView::smallHeadSide() {
  return ui::Screen::main().bounds().width() * 22 / 375;
}

TeamUserHeadView::TeamUserHeadView(const ui::Rect& frame) : ui::View(frame) {
  const double s = smallHeadSide();
  const double screenWidth = ui::Screen::main().bounds().width();
  for (auto* head : {&headImageV1_, &headImageV2_, &headImageV3_}) {
    *head = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, s, s));
    (*head)->layer()->setCornerRadius(s / 2);
    (*head)->setClipsToBounds(true);
    (*head)->setHidden(true);
    addSubview(*head);
    // The order V1, V2, V3 matters, since setTeamUsers pairs views_[i] with member i.
    views_.push_back(*head);
  }
  numLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, s, s));
  numLabel_->layer()->setCornerRadius(s / 2);
  numLabel_->setClipsToBounds(true);
  numLabel_->setTextAlignment(ui::TextAlignment::Center);
  numLabel_->setTextColor(ui::Color::whiteColor());
  numLabel_->setFont(ui::Font::systemFont(screenWidth * 12 / 375));
  numLabel_->setBackgroundColor(ui::Color::rgb255(33, 159, 255));
  numLabel_->setHidden(true);
  addSubview(numLabel_);
}

void TeamUserHeadView::showHead(ui::ImageView& head, const base::Json& member) {
  head.setHidden(false);
  UIImageViewNetImage::setImageWithURL(
      head, ImageService::getImageStr(teamUserHeadField(member, "img"), 100),
      GameCommon::headPlaceholderImage(teamUserHeadField(member, "gender")));
}

void TeamUserHeadView::setTeamUsers(const base::Json& teamUsers) {
  teamUsers_ = teamUsers.is_array() ? teamUsers : base::Json::array();
  const size_t n = teamUsers_.size();
  if (n >= 4) numLabel_->setText(std::to_string(n));
  // Everything is hidden first, or a view that showed four members and now gets two would keep its
  // third head and its number.
  for (const auto& head : views_) head->setHidden(true);
  numLabel_->setHidden(true);
  if (n == 0) return;

  const double W = bounds().width();
  const double H = bounds().height();
  const double s = smallHeadSide();
  if (n == 1) {
    headImageV1_->setFrame(ui::Rect::make(0, 0, W, H));
    headImageV1_->layer()->setCornerRadius(W / 2);
    showHead(*headImageV1_, teamUsers_[0]);
    return;
  }
  teamUserHeadPlace(*headImageV1_, s, {s / 2, s / 2});
  if (n == 2) {
    teamUserHeadPlace(*headImageV2_, s, {W - s / 2, H - s / 2});
  } else if (n == 3) {
    // Three members form a triangle, so the first head moves from the corner set above to the
    // middle of the top edge.
    teamUserHeadPlace(*headImageV1_, s, {W / 2, s / 2});
    teamUserHeadPlace(*headImageV2_, s, {s / 2, H - s / 2});
    teamUserHeadPlace(*headImageV3_, s, {W - s / 2, H - s / 2});
  } else {
    teamUserHeadPlace(*headImageV2_, s, {W - s / 2, s / 2});
    teamUserHeadPlace(*headImageV3_, s, {s / 2, H - s / 2});
    teamUserHeadPlace(*numLabel_, s, {W - s / 2, H - s / 2});
    numLabel_->setHidden(false);
  }
  // views_ holds three heads, so seven members give three heads and a label reading 7.
  const size_t shown = std::min<size_t>(n, 3);
  for (size_t i = 0; i < shown; ++i) showHead(*views_[i], teamUsers_[i]);
}
