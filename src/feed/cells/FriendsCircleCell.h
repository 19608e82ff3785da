#pragma once
// The post cell of the friend circle and the judgement feed: it lays out the post's text, link
// card, picture grid (or the pictures-off marker), time, delete button and menu button below the
// header, from the heights the feed's analysis stored in the post.

#include "feed/cells/CircleOtherCell.h"

class FriendsCircleCell : public CircleOtherCell {
 public:
  explicit FriendsCircleCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             std::string reuseIdentifier = "cell");

  void setMessageInfoDict(const base::Json& post) override;
};
