#pragma once
// What the rows of the channel notices share: the other user's head picture (a tap goes to the
// delegate) and nickname, the time with the channel's name in quotes, and on the right the
// content item's first picture or, without one, its text. The kinds add their own notice line.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

class ChannelNotifyCell;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ChannelNotifyCellDelegate {
 public:
  virtual ~ChannelNotifyCellDelegate() = default;
  virtual void userHeadImageOnClick(ChannelNotifyCell& cell) {}
};
using ChannelNotifyPraiseCellDelegate = ChannelNotifyCellDelegate;
using ChannelNotifyVoteCellDelegate = ChannelNotifyCellDelegate;

class ChannelNotifyCell : public ui::TableViewCell {
 public:
  // The time text of the notice, three spaces and the channel's name in straight double quotes.
  static std::string timeAndChannelText(const base::Json& notice);

  ChannelNotifyCell(ui::TableViewCellStyle style, std::string reuseIdentifier, double nameWidthLess);

  // Fills the shared parts; the kinds fill their notice line after it.
  virtual void setMessInfo(const base::Json& notice);
  void headImageClickAction();

  // Not retained.
  ChannelNotifyCellDelegate* delegate() const { return delegate_; }
  void setDelegate(ChannelNotifyCellDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Button>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& time_channelName_Label() const { return time_channelName_Label_; }
  const std::shared_ptr<ui::ImageView>& picureImageView() const { return picureImageView_; }
  const std::shared_ptr<ui::Label>& channel_contentLable() const { return channel_contentLable_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  ChannelNotifyCellDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Button> headImageView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> time_channelName_Label_;
  std::shared_ptr<ui::ImageView> picureImageView_;
  std::shared_ptr<ui::Label> channel_contentLable_;
  std::shared_ptr<ui::View> lineView_;
};
