/*
 * Fills a framed card for a team member. Unlike KKJoinGroupCell, setInfoDict takes the picture
 * straight from the payload's "img", with no user lookup, and passes false to layoutJoinCard.
 */
#include "chat/screen/KKJoinTeamCell.h"

#include "app/GameCommon.h"

KKJoinTeamCell::KKJoinTeamCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FramedCardCell(style, std::move(reuseIdentifier), false) {}

KKJoinTeamCell::~KKJoinTeamCell() = default;

void KKJoinTeamCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  loadThumbnail(GameCommon::fieldText(payloadOf(row), "img"));
  layoutJoinCard(row, GameCommon::fieldText(row, "msg"), false);
}
