#pragma once
// A row of the discover lists: a picture, a title, a second line, a small icon at the right
// (hidden when the row is built) and a separator picture. Users of the row place and fill them.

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

  const std::shared_ptr<ui::ImageView>& headImageV() const { return headImageV_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& distLabel() const { return distLabel_; }
  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<ui::ImageView>& lineImg() const { return lineImg_; }

 private:
  std::shared_ptr<ui::ImageView> headImageV_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> distLabel_;
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<ui::ImageView> lineImg_;
};
