#pragma once
// A row of the conditions of creating a channel: a met or not-met mark and the condition's text.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelAbstractCell : public ui::TableViewCell {
 public:
  ChannelAbstractCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& image() const { return image_; }
  const std::shared_ptr<ui::Label>& lable() const { return lable_; }

 private:
  std::shared_ptr<ui::ImageView> image_;
  std::shared_ptr<ui::Label> lable_;
};
