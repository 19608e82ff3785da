#pragma once
// A row of a list of game characters: the character's picture and name, and whether a user has
// bound it (his gender, nickname and head picture) or nobody has. The list fills it per row.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RoleCell : public ui::TableViewCell {
 public:
  static constexpr double kBoundNickX = 86;
  static constexpr double kUnboundNickX = 66;

  RoleCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> glazzImgView;
  std::shared_ptr<ui::Label> roleLabel;
  std::shared_ptr<ui::ImageView> genderImgView;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::ImageView> headImgBtn;
  std::shared_ptr<ui::Label> lineLabel1;
};
