#pragma once
// One subscribed public account in the list: head picture with the unread badge, name, latest
// article title and its time. A tap on the head tells the delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MsgNotifityView;
class RSSChannelCell;

class RSSChannelCellDelegate {
 public:
  virtual ~RSSChannelCellDelegate() = default;
  virtual void clickHeadImage(RSSChannelCell& cell) {}
};

class RSSChannelCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 70.5;

  RSSChannelCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void setupSubViewAndAddToSuperView();
  void setMsgUnreadCount(int64_t count, bool isSimple);
  void didHeadImage();

  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<MsgNotifityView> dotV;
  std::shared_ptr<ui::View> lineLabel1;
  RSSChannelCellDelegate* myDelegate = nullptr;
};
