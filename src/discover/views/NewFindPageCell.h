#pragma once
// A row of the discover lists: a rounded picture on the left and a title, with a second line, a
// small picture on the right, a red dot and a count that start hidden, and a separator line on
// the cell itself. Screens that use the row place, show and fill them.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class NewFindPageCell : public ui::TableViewCell {
 public:
  explicit NewFindPageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});

  // Holds the picture, both labels, the right picture and the red dot.
  const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& headImageV() const { return headImageV_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& distLabel() const { return distLabel_; }
  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<ui::ImageView>& redView() const { return redView_; }
  const std::shared_ptr<ui::ImageView>& lineImg() const { return lineImg_; }
  const std::shared_ptr<ui::Label>& numLB() const { return numLB_; }

 private:
  std::shared_ptr<ui::ImageView> bgView_;
  std::shared_ptr<ui::ImageView> headImageV_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> distLabel_;
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::ImageView> redView_;
  std::shared_ptr<ui::ImageView> lineImg_;
  std::shared_ptr<ui::Label> numLB_;
};
