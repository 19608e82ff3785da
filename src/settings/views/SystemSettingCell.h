#pragma once
// A settings row: a picture on the left, a title, a right-hand text or a strip of game icons,
// and a red dot. The right-hand text, the icons and the dot start hidden.

#include <memory>
#include <string>
#include <vector>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class MsgNotifityView;

class SystemSettingCell : public ui::TableViewCell {
 public:
  explicit SystemSettingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = "SystemSettingCell");

  static constexpr double kRowHeight = 40;

  // One icon per game id, the first at the strip's right end and each next one to its left; the
  // strip shows.
  void setGameIconUIView(const std::vector<std::string>& gameIds);
  // The red dot while the signed-in user has a reward to claim ("receiveReward_<id>" is "NO").
  void showDotView();

  std::shared_ptr<ui::ImageView> leftImageView;
  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> contentLable;
  std::shared_ptr<ui::View> gamesIconView;
  std::shared_ptr<MsgNotifityView> dotView;
  std::shared_ptr<ui::ImageView> rightImage;
};
