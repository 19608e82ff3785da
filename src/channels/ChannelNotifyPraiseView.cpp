/*
 * Gives the base page the request code and user page name for like notices, and makes the cells it
 * asks for.
 */
#include "channels/ChannelNotifyPraiseView.h"

#include "channels/ChannelNotifyPraiseCell.h"

ChannelNotifyPraiseView::ChannelNotifyPraiseView(const ui::Rect& frame)
    : ChannelNotifyBaseView(frame, "769", "ChannelNotificationPraise") {}

std::shared_ptr<ChannelNotifyCell> ChannelNotifyPraiseView::makeCell() const {
  return std::make_shared<ChannelNotifyPraiseCell>(ui::TableViewCellStyle::Default, "CELL");
}
