#pragma once
// A post row of the status-view feed: it hosts the post's status view and holds the screen that
// answers for it.

#include <memory>
#include <string>

#include "feed/cells/FeedTableViewCell.h"

class WBStatusCellDelegate;
class WBStatusView;
class ZVCircleofFriendsLayout;

class ZVCircleofFriendsTableViewCell : public FeedTableViewCell {
 public:
  explicit ZVCircleofFriendsTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                          std::string reuseIdentifier = "cell");

  // Not owned: the screen clears it before it goes.
  WBStatusCellDelegate* delegate() const { return delegate_; }
  void setDelegate(WBStatusCellDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<WBStatusView>& statusView() const { return statusView_; }
  // Hands the post's layout to the status view.
  void setLayout(std::shared_ptr<ZVCircleofFriendsLayout> layout);

 protected:
  void layoutSubviews() override;

 private:
  WBStatusCellDelegate* delegate_ = nullptr;
  std::shared_ptr<WBStatusView> statusView_;
};
