#pragma once
// One line of a character ranking: the place (a medal for the first three), the character's
// picture and name, its owner's nickname and gender (or "未绑定"), and the value, on a background
// that marks the ranked character's own line.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class RankingCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "userCell";
  static constexpr double kRowHeight = 70;
  static constexpr const char* kPlaceFont = "汉仪菱心体简";

  RankingCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> NumImageView;
  std::shared_ptr<ui::Label> NumLabel;
  std::shared_ptr<ui::ImageView> bgImageView1;
  std::shared_ptr<ui::ImageView> bgImageView2;
  std::shared_ptr<ui::ImageView> titleImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> serverLabel;
  std::shared_ptr<ui::ImageView> sexImageView;
  std::shared_ptr<ui::Label> CountOfLabel;
};
