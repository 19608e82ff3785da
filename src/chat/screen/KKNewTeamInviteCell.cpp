/*
 * Fits an invitation card view and the chat bubble around it to one row. The constructor puts the
 * card into the bubble once; after that, each setInfoDict call sets the bubble's image, both
 * frames and the card's contents again, because the cell is reused for other rows. The height is
 * the row's stored "msgHight", while the width comes from cardWidth() and not from the row.
 */
#include "chat/screen/KKNewTeamInviteCell.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "teams/views/GroupTeamInviteView.h"

KKNewTeamInviteCell::KKNewTeamInviteCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  ateamCarView_ = std::make_shared<GroupTeamInviteView>(ui::Rect::make(0, 0, cardWidth(), 103));
  // With interaction off, touches go to the bubble under the card, which would otherwise not
  // receive them.
  ateamCarView_->setUserInteractionEnabled(false);
  bgImageView()->addSubview(ateamCarView_);
}

KKNewTeamInviteCell::~KKNewTeamInviteCell() = default;

double KKNewTeamInviteCell::cardWidth() {
  const auto mode = ui::Screen::main().currentMode();
  if (!mode) return 210;
  const bool large = *mode == ui::Size{750, 1334} || *mode == ui::Size{1125, 2001} ||
                     *mode == ui::Size{1242, 2208};
  return large ? 250 : 210;
}

void KKNewTeamInviteCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  bgImageView()->setTag(rowNumber() + 1);
  const base::Json payload = payloadOf(row);
  const auto it = row.find("msgHight");
  // A missing or null height counts as 0, a number is taken as it is, and anything else is read as
  // text and converted.
  const double H = it == row.end() || it->is_null() ? 0
                   : it->is_number()               ? it->get<double>()
                                                   : base::doubleValue(GameCommon::fieldText(row, "msgHight"));
  const double C = cardWidth();
  const ui::Rect head = headImgV()->frame();
  if (isMyself()) {
    if (auto image = ui::Image::named("bubble_norla_you_blue.png")) {
      bgImageView()->setBackgroundImage(image->stretchable(10, 22), ui::ControlState::Normal);
    }
    // The own bubble ends 5 points left of the head: with the head at 270 and a width of 210 it
    // starts at 55.
    bgImageView()->setFrame(ui::Rect::make(head.origin.x - C - 5, 25, C, H));
  } else {
    if (auto image = ui::Image::named("bubble_norla_sender_blue.png")) {
      bgImageView()->setBackgroundImage(image->stretchable(15, 22), ui::ControlState::Normal);
    }
    const double y = isChatType() == "group" ? 45 : 25;
    bgImageView()->setFrame(ui::Rect::make(head.origin.x + head.size.width + 5, y, C, H));
  }
  // The card is 8 points narrower than the bubble (202 of 210, 242 of 250), and the free strip
  // lies on the side of the head.
  ateamCarView_->setFrame(ui::Rect::make(isMyself() ? 0 : 8, 0, C - 8, H));
  ateamCarView_->setInfoDict(payload);
}
