#pragma once
// The row of one player of the losing side of a match: the winning side's row with the losing
// side's marks ("gun" for its best, "entrap" for its worst), larger item pictures on red slots.

#include "characters/records/ZVDetailInsiteCell.h"

class ZVDetailViewCell : public ZVDetailInsiteCell {
 public:
  ZVDetailViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
};
