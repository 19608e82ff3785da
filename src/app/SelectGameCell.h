#pragma once
// A 70-point row of a list of games: the game's icon, its name and an arrow, over a separator.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelectGameCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 70;
  static ui::Color separatorColor();

  SelectGameCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> gameIcon;
  std::shared_ptr<ui::Label> gameLabel;
  const std::shared_ptr<ui::ImageView>& arrow() const { return arrow_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

 private:
  std::shared_ptr<ui::ImageView> arrow_;
  std::shared_ptr<ui::View> lineView_;
};
