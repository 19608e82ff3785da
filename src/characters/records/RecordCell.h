#pragma once
// One battle of a League of Legends character: the hero's picture, kills/deaths/assists, the
// battle type and date, the win or lose picture, the role badge and a row of honour badges.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class RecordCell : public ui::TableViewCell {
 public:
  RecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> IconImageView;
  std::shared_ptr<ui::Label> NumberLabel;
  std::shared_ptr<ui::Label> GameTypeLabel;
  std::shared_ptr<ui::ImageView> OutcomeTypeImageView;
  std::shared_ptr<ui::ImageView> RoleTypeImageView;
  // Holds the honour badge pictures.
  std::shared_ptr<ui::View> imagesview;
};
