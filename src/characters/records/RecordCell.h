#pragma once
// One battle of a League of Legends character: the hero's round picture, kills/deaths/assists,
// the win or lose picture with the honour badges beside it, the role badge, and the battle type
// with the date. The character page fills it.

#include <memory>
#include <string>

#include "ui/Color.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class RecordCell : public ui::TableViewCell {
 public:
  // The figures' colour of a won battle; a lost one shows them in grey 153.
  static ui::Color numberColor() { return ui::Color::rgb255(137, 199, 138); }

  RecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> IconImageView;
  std::shared_ptr<ui::Label> NumberLabel;
  std::shared_ptr<ui::ImageView> OutcomeTypeImageView;
  // Holds the honour badge pictures.
  std::shared_ptr<ui::View> imagesview;
  std::shared_ptr<ui::ImageView> RoleTypeImageView;
  std::shared_ptr<ui::Label> GameTypeLabel;
};
