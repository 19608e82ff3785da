/*
 * Fills a framed card for a joining user. After the base setup, setInfoDict looks the user up in
 * UserManager by the payload's "userid" for the picture, while the text comes from the message's
 * own "msg".
 */
#include "chat/screen/KKJoinGroupCell.h"

#include "app/GameCommon.h"
#include "net/UserManager.h"

KKJoinGroupCell::KKJoinGroupCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FramedCardCell(style, std::move(reuseIdentifier), false) {}

KKJoinGroupCell::~KKJoinGroupCell() = default;

void KKJoinGroupCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  // The placeholder stays while the user's record is not known yet.
  const base::Json user =
      UserManager::singleton().getUser(GameCommon::fieldText(payloadOf(row), "userid"));
  loadThumbnail(GameCommon::fieldText(user, "img"));
  layoutJoinCard(row, GameCommon::fieldText(row, "msg"), true);
}
