#pragma once
// A row of a channel's information: a grey title on the left, its value wrapping on the right, an
// arrow when the row opens something, and a separator.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelInfoCell : public ui::TableViewCell {
 public:
  ChannelInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& contentLable() const { return contentLable_; }
  const std::shared_ptr<ui::ImageView>& rightImage() const { return rightImage_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::Label> nameLable_;
  std::shared_ptr<ui::Label> contentLable_;
  std::shared_ptr<ui::ImageView> rightImage_;
  std::shared_ptr<ui::View> lineView_;
};
