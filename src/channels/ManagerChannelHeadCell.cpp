/*
 * Paints the cell and its content view in the theme colour once, when the cell is built.
 */
#include "channels/ManagerChannelHeadCell.h"

#include "app/GameCommon.h"

ManagerChannelHeadCell::ManagerChannelHeadCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(GameCommon::getThemeColor());
  contentView()->setBackgroundColor(GameCommon::getThemeColor());
}
