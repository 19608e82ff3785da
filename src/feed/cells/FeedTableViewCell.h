#pragma once
// The base of the friend-circle feed's table rows. Our rows have no scroll view of their own that
// could hold a touch back from their content; the table's own hold is switched off by the feed's
// table (FeedTableView).

#include <string>

#include "ui/TableViewCell.h"

class FeedTableViewCell : public ui::TableViewCell {
 public:
  explicit FeedTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
};
