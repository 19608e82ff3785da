#pragma once
// A message-settings row: its title and a switch at the right end.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Switch;
}

class MessageSettingCell : public ui::TableViewCell {
 public:
  explicit MessageSettingCell(std::string reuseIdentifier);

  std::shared_ptr<ui::Switch> soundSwitch;
};
