#pragma once
// The post cell of one person's list of posts, with that list's comment rows.

#include "feed/cells/CircleHeadCell.h"

class UserPersonCircleCell : public CircleHeadCell {
 public:
  explicit UserPersonCircleCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                std::string reuseIdentifier = "cell2");

  void setMessageInfoDict(const base::Json& post) override;
};
