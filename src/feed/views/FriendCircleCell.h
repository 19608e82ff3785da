#pragma once
// The row that leads to the friend circle: the owner's icon and title, the picture of the newest
// friend post with a red dot while friends posted, and a red badge with the number of new
// about-me notices.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}

class FriendCircleCell : public ui::TableViewCell {
 public:
  explicit FriendCircleCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = "cell22");

  // The signed-in user's counters: newest post picture, friends' posts dot, about-me badge.
  void setCircleMessage();
  void setHeadImage(const std::string& key);
  void setFriendCricleDot(int64_t count);
  void setAboutMeDot(int64_t count);

  std::shared_ptr<ui::ImageView> bgView;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> iconView;
  std::shared_ptr<ui::ImageView> redView;
  std::shared_ptr<ui::ImageView> m_notibgInfoImageView;
  std::shared_ptr<ui::Label> lb;
  std::shared_ptr<ui::ImageView> rightImage;
};
