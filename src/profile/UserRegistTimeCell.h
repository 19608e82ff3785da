#pragma once
// A row that shows one time text (when a user registered, when a group was made). For now it
// holds the label; its owner places and fills it.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class UserRegistTimeCell : public ui::TableViewCell {
 public:
  UserRegistTimeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  const std::shared_ptr<ui::Label>& timeText() const { return timeText_; }

 private:
  std::shared_ptr<ui::Label> timeText_;
};
