#pragma once
// A post cell with the comment list of the feeds under it (a CommentTableView it listens to).

#include "feed/cells/CircleHeadCell.h"

class CircleOtherCell : public CircleHeadCell {
 public:
  explicit CircleOtherCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "cell");
};
