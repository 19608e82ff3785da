#pragma once
// The 60-point row of a channel in the channel lists: at the left the type icon, or the count of
// new content over the type's label; the name with the introduction under it; the channel's
// round head picture at the right. A row swiped open shows a grey delete button.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelListCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 60;

  ChannelListCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void layoutSubviews() override;

  std::shared_ptr<ui::ImageView> pictureImageView;
  std::shared_ptr<ui::Label> countLable;
  std::shared_ptr<ui::Label> channelTypeLable;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::Label> contentLable;
  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::View> lineView;
};
