#pragma once
// A choice row of the team-push form: its title on the left and the chosen value after it,
// right-aligned.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
}

class SelectOtherCell : public ui::TableViewCell {
 public:
  SelectOtherCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // Lays the value out from after the title to 30 points before the right edge.
  void reloadCell();

  std::shared_ptr<ui::Label> tlb;
  std::shared_ptr<ui::Label> characterLable;
};
