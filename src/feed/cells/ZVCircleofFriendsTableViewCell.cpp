/*
 * Hosts a post's status view directly on the row, stretches it to the row's bounds at each layout
 * pass and passes the post's layout through to it.
 */
#include "feed/cells/ZVCircleofFriendsTableViewCell.h"

#include "feed/cells/WBStatusView.h"
#include "feed/cells/ZanView.h"
#include "ui/Color.h"

ZVCircleofFriendsTableViewCell::ZVCircleofFriendsTableViewCell(ui::TableViewCellStyle style,
                                                               std::string reuseIdentifier)
    : FeedTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::whiteColor());
  statusView_ = std::make_shared<WBStatusView>();
  statusView_->cell = this;
  // The like strip reports taps through its own row pointer, so it needs setting apart from the
  // status view's.
  statusView_->zanView->cell = this;
  addSubview(statusView_);
}

void ZVCircleofFriendsTableViewCell::setLayout(std::shared_ptr<ZVCircleofFriendsLayout> layout) {
  statusView_->setLayout(std::move(layout));
}

void ZVCircleofFriendsTableViewCell::layoutSubviews() {
  FeedTableViewCell::layoutSubviews();
  // Pinned to the row's own edges, not to its content area.
  statusView_->setFrame(bounds());
}
