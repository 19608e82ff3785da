#pragma once
// A member row of a channel's information: a small head picture, the name and a second line.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ChannelMemberCell : public ui::TableViewCell {
 public:
  ChannelMemberCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& nickNameLabel() const { return nickNameLabel_; }
  const std::shared_ptr<ui::Label>& dynLabel() const { return dynLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nickNameLabel_;
  std::shared_ptr<ui::Label> dynLabel_;
  std::shared_ptr<ui::View> lineView_;
};
