/*
 * Sets up the base page for vote notices, with the same user page name as the comment page, and
 * makes its cells.
 */
#include "channels/ChannelNotifyVoteView.h"

#include "channels/ChannelNotifyVoteCell.h"

ChannelNotifyVoteView::ChannelNotifyVoteView(const ui::Rect& frame)
    : ChannelNotifyBaseView(frame, "784", "ChannelNotificationComment") {}

std::shared_ptr<ChannelNotifyCell> ChannelNotifyVoteView::makeCell() const {
  return std::make_shared<ChannelNotifyVoteCell>(ui::TableViewCellStyle::Default, "CELL");
}
