#pragma once
// The last row of a channel's information: one wide button, "取消关注" for a member and "删除频道"
// for the owner, whose tap goes to the delegate.

#include <memory>

#include "ui/TableViewCell.h"

class ZVButton;
class ChannelAttentionCell;

class ChannelAttentionCellDelegate {
 public:
  virtual ~ChannelAttentionCellDelegate() = default;
  virtual void attentionChannel(ChannelAttentionCell& cell) {}
};

class ChannelAttentionCell : public ui::TableViewCell {
 public:
  ChannelAttentionCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void logoutAction();

  // Not retained.
  ChannelAttentionCellDelegate* delegate = nullptr;
  const std::shared_ptr<ZVButton>& logOutBtn() const { return logOutBtn_; }

 private:
  std::shared_ptr<ZVButton> logOutBtn_;
};
