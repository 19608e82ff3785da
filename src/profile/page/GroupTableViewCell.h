#pragma once
// The row of one of a user's groups: the section caption and count, the group's picture and
// name, the user's role in it, or a line saying there is none.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GroupTableViewCell : public ui::TableViewCell {
 public:
  GroupTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::Label> groupLB;
  std::shared_ptr<ui::Label> countLabel;
  std::shared_ptr<ui::ImageView> groupImage;
  std::shared_ptr<ui::Label> groupName;
  std::shared_ptr<ui::Label> noGroup;
  std::shared_ptr<ui::Label> relationLB;

 private:
  void buildSubView();
};
