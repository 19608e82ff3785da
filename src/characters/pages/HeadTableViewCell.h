#pragma once
// The header row of a League of Legends character page: the background picture, the character's
// picture in its tier frame, the name, the realm with the combat power, and the tier badge with
// its text.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class HeadTableViewCell : public ui::TableViewCell {
 public:
  HeadTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> BgHead;
  std::shared_ptr<ui::ImageView> IconImageView;
  std::shared_ptr<ui::ImageView> IconBgImageView;
  std::shared_ptr<ui::Label> NameLabel;
  std::shared_ptr<ui::Label> LevelLabel;
  std::shared_ptr<ui::ImageView> MedalImageView;
  std::shared_ptr<ui::Label> MedalLabel;
  // The tier's picture name last shown ("" for none).
  std::string imagestr;
  // Whether the level label already answers taps (it is given its recognizer once).
  bool levelTapAdded = false;
};
