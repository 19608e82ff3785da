#pragma once
// A settings row with a title and a switch at the right end.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
class Switch;
}  // namespace ui

class ImageSettingCell : public ui::TableViewCell {
 public:
  explicit ImageSettingCell(std::string reuseIdentifier);

  std::shared_ptr<ui::Label> mtextLabel;
  std::shared_ptr<ui::Switch> soundSwitch;
};
