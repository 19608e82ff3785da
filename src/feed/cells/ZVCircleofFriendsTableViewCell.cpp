#include "feed/cells/ZVCircleofFriendsTableViewCell.h"

#include "ui/Color.h"

ZVCircleofFriendsTableViewCell::ZVCircleofFriendsTableViewCell(ui::TableViewCellStyle style,
                                                               std::string reuseIdentifier)
    : FeedTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::whiteColor());
}
