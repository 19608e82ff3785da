#pragma once
// A centred line of time, as the registration row of the user page shows it; the owner sets its
// text and centres it.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class UserRegistTimeCell : public ui::TableViewCell {
 public:
  UserRegistTimeCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::Label> timeText;
};
