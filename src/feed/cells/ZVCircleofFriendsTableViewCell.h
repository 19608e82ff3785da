#pragma once
// A post row of the status-view feed: it hosts the post's view and holds the screen that answers
// for it.

#include <string>

#include "feed/cells/FeedTableViewCell.h"

class WBStatusCellDelegate;

class ZVCircleofFriendsTableViewCell : public FeedTableViewCell {
 public:
  explicit ZVCircleofFriendsTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                          std::string reuseIdentifier = "cell");

  // Not owned: the screen clears it before it goes.
  WBStatusCellDelegate* delegate() const { return delegate_; }
  void setDelegate(WBStatusCellDelegate* delegate) { delegate_ = delegate; }

 private:
  WBStatusCellDelegate* delegate_ = nullptr;
};
