#pragma once
// A row of the friend-circle comments page: it hosts the reply view and tells its delegate of
// taps on the head picture and on the answered user's name.

#include <memory>
#include <string>

#include "feed/cells/FeedTableViewCell.h"

class WBDestUser;
class WBReplyStatusView;
class ZVCircleReplyLayout;
class ZVCircleReplyTableViewCell;

class WBReplyStatusCellDelegate {
 public:
  virtual ~WBReplyStatusCellDelegate() = default;
  virtual void cellDidClickDestUser(ZVCircleReplyTableViewCell& cell, const std::shared_ptr<WBDestUser>& user) {}
  virtual void cellDidClickUserHead(ZVCircleReplyTableViewCell& cell) {}
};

class ZVCircleReplyTableViewCell : public FeedTableViewCell {
 public:
  explicit ZVCircleReplyTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                      std::string reuseIdentifier = "cell");

  // Not owned: the page clears it before it goes.
  WBReplyStatusCellDelegate* delegate = nullptr;

  const std::shared_ptr<WBReplyStatusView>& statusView() const { return statusView_; }
  // Sizes the row to the layout and hands it to the view.
  void setLayout(std::shared_ptr<ZVCircleReplyLayout> layout);

 private:
  std::shared_ptr<WBReplyStatusView> statusView_;
};
