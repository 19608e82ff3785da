/*
 * Lays out a chat bubble that holds a teammate card, with a badge over its upper corner. The views
 * are made once in the constructor; each setInfoDict call lets the base cell take the message
 * first, measures the description, places bubble, card and badge from the head's frame, and then
 * hands the payload to the card.
 */
#include "chat/screen/KKATeamCell.h"

#include <limits>

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "teams/views/ATeamCarView.h"

KKATeamCell::KKATeamCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  ateamCarView_ = std::make_shared<ATeamCarView>(ui::Rect::make(10, 2.5, 200, 250));
  ateamCarView_->setBackgroundColor(ui::Color::clear());
  ateamCarView_->setUserInteractionEnabled(false);
  ateamCarView_->lineView()->setHidden(false);
  bgImageView()->addSubview(ateamCarView_);
  shipTypeImage_ = std::make_shared<ui::ImageView>(ui::Image::named("car_nearby.png"));
  shipTypeImage_->setFrame(ui::Rect::make(0, 0, 51, 51));
  contentView()->addSubview(shipTypeImage_);
}

KKATeamCell::~KKATeamCell() = default;

std::string KKATeamCell::getRelationship(const std::string& relationship) {
  switch (base::integerValue(relationship)) {
    case 1:
      return "car_friend.png";
    case 2:
      return "car_attention.png";
    case 3:
      return "car_mogirl.png";
    case 4:
      return "car_samegroup.png";
    default:
      return "car_nearby.png";
  }
}

ui::Size KKATeamCell::boundingRectWithSize(const std::string& text, double width, double height) {
  return NSStringStringFrame::boundingRectWithSize(text, {width, height}, ui::Font::systemFont(13));
}

void KKATeamCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  // Row 0 gets tag 1, so a reader of the tag has to subtract one.
  bgImageView()->setTag(rowNumber() + 1);
  const base::Json payload = payloadOf(row);
  // Wrapped at width 180 with no limit on height: a text 32 high gives a bubble of 32 + 205 = 237.
  const double d = boundingRectWithSize(GameCommon::fieldText(payload, "description"), 180,
                                        std::numeric_limits<double>::max())
                       .height;
  const ui::Rect head = headImgV()->frame();
  const double height = d + 205;
  ui::Rect bubble;
  if (isMyself()) {
    // With the head at x = 320 an own bubble spans 115 to 315, ending 5 before the head; another's
    // starts 5 after it.
    bubble = ui::Rect::make(head.origin.x - 205, 25, 200, height);
  } else {
    const double y = isChatType() == "group" ? 50 : 30;
    bubble = ui::Rect::make(head.origin.x + head.size.width + 5, y, 200, height);
  }
  bgImageView()->setFrame(bubble);
  // The card leaves 8 of the bubble's 200 free on the side that faces the head.
  ateamCarView_->setFrame(ui::Rect::make(isMyself() ? 0 : 8, 0, 192, height));
  // The badge lies in the content view, not in the bubble, hence the bubble's origin in its frame.
  // It sticks out by 3 at the top and right: a bubble from 115 to 315 puts it at 267 to 318.
  shipTypeImage_->setFrame(
      ui::Rect::make(bubble.origin.x + bubble.size.width - 48, bubble.origin.y - 3, 51, 51));
  shipTypeImage_->setImage(ui::Image::named(getRelationship(GameCommon::fieldText(payload, "relationship"))));
  ateamCarView_->setCarMsg(payload);
}
