#pragma once
// A message-settings row with a time: its title at the left, the time right-aligned.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class MessageSettingTimeCell : public ui::TableViewCell {
 public:
  explicit MessageSettingTimeCell(std::string reuseIdentifier);

  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> timeLabel;
};
