/*
 * Reuses the member row for records whose fields all lie at the top level, and shows the
 * right-hand label permanently with its own text and colour.
 */
#include "teams/info/TeamInfoUserForAppleCell.h"

#include "app/GameCommon.h"
#include "ui/Color.h"
#include "ui/Label.h"

TeamInfoUserForAppleCell::TeamInfoUserForAppleCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TeamInfoUserCell(style, std::move(reuseIdentifier)) {
  shipLabel()->setHidden(false);
  shipLabel()->setBackgroundColor(ui::Color::clear());
  shipLabel()->setTextColor(ui::Color::gray());
  shipLabel()->setText("申请中");
}

// Does not call the base version, which would look for "teamUser" and set the label's visibility
// from "teamUsershipType".
void TeamInfoUserForAppleCell::setUserInfo(const base::Json& info) {
  fillCharacter(GameCommon::fieldText(info, "realm"), GameCommon::fieldText(info, "characterName"),
                GameCommon::fieldText(info, "memberInfo"), GameCommon::fieldText(info, "gender"),
                GameCommon::fieldText(info, "img"), GameCommon::fieldText(info, "medals"));
}
