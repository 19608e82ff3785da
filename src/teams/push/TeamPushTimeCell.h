#pragma once
// The team assistant's push-time row: its title and, on the right, the daily window in which
// teams are pushed (or that pushing is off).

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class TeamPushTimeCell : public ui::TableViewCell {
 public:
  TeamPushTimeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  std::shared_ptr<ui::Label> textL;
  std::shared_ptr<ui::Label> pushTime;
};
