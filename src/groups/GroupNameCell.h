#pragma once
// The group name row of the information editor: the fixed caption "群名称" and the name.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class GroupNameCell : public ui::TableViewCell {
 public:
  GroupNameCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  void setNameLabel(std::shared_ptr<ui::Label> label);
  const std::shared_ptr<ui::Label>& captionLabel() const { return captionLabel_; }

 private:
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> captionLabel_;
};
