#pragma once
// A row of a channel's management menu: a text with an arrow and a separator.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ManagerChannelCell : public ui::TableViewCell {
 public:
  ManagerChannelCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::Label>& contentLable() const { return contentLable_; }
  const std::shared_ptr<ui::ImageView>& rightImage() const { return rightImage_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::Label> contentLable_;
  std::shared_ptr<ui::ImageView> rightImage_;
  std::shared_ptr<ui::View> lineView_;
};
