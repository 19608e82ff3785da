#pragma once
// An entry row of the own tab: a picture, a title, an optional badge text and the red dot of the
// day's task reward.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class MsgNotifityView;

class FriendFirstCell : public ui::TableViewCell {
 public:
  explicit FriendFirstCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "cell3");

  // The dot shows while the day's task reward waits ("receiveReward_<id>" is "NO").
  void showDotView();

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::View> lineLabel1;
  std::shared_ptr<ui::Label> fansLabel;
  std::shared_ptr<ui::ImageView> rightImage;
  std::shared_ptr<MsgNotifityView> dotView;
};
