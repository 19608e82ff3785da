#pragma once
// The base of the friend-circle feed's table rows. A touch on a row's content reaches it at once:
// our scroll views never hold a touch back before handing it to the views inside them, so the row
// has nothing to switch off for that.

#include <string>

#include "ui/TableViewCell.h"

class FeedTableViewCell : public ui::TableViewCell {
 public:
  explicit FeedTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = {});
};
