#pragma once
// A row of the choice of a new channel's kind: the kind's picture, its name and a one-line
// description, with a separator along the bottom.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelCreateCategoryCell : public ui::TableViewCell {
 public:
  ChannelCreateCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& pictureImageView() const { return pictureImageView_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& contentLable() const { return contentLable_; }

 private:
  std::shared_ptr<ui::ImageView> pictureImageView_;
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> contentLable_;
};
