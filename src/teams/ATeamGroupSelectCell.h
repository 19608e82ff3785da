#pragma once
// A row of the group choice for a new team: the group's name and, at the right end, its mark
// ("choose" or "unchoose"), over a separator line.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ATeamGroupSelectCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 44;

  ATeamGroupSelectCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  const std::shared_ptr<ui::ImageView>& chooseImg() const { return chooseImg_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

 private:
  std::shared_ptr<ui::ImageView> chooseImg_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::View> lineView_;
};
