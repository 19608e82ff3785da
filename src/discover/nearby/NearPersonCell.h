#pragma once
// A row of the nearby check-in list: head picture, gender, nickname, up to three game icons,
// the time and distance line and the mood picture at the right.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class NearPersonCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 80;

  explicit NearPersonCell(const std::string& reuseIdentifier);

  std::shared_ptr<ui::Button> headBtn;
  std::shared_ptr<ui::ImageView> genderImage;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::View> gameIconView;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::ImageView> TypeImage;
};
