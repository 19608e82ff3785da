#pragma once
// A member row of the group member list: head picture, name with the gender icon, realm with the
// game icon, the member's latest dynamic and a time at the right.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CellButtonClickDelegate {
 public:
  virtual ~CellButtonClickDelegate() = default;
};

class NewGroupMemberCell : public ui::TableViewCell {
 public:
  static constexpr double kHeight = 80;
  NewGroupMemberCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  ~NewGroupMemberCell() override;

  std::shared_ptr<ui::ImageView> heardImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::ImageView> sexImage;
  std::shared_ptr<ui::Label> roleNameLabel;
  std::shared_ptr<ui::ImageView> gameImg;
  std::shared_ptr<ui::Label> dynamicLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::View> LongLineLabel;
  CellButtonClickDelegate* myDelegate = nullptr;

  void layoutSubviews() override;
};
