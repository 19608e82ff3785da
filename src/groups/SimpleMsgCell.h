#pragma once
// The row of a notice that only tells something (a rejection, a dissolution, a removal, a role
// change): the notice text on the card.

#include <memory>
#include <string>

#include "groups/BaseGroupMsgCell.h"

class SimpleMsgCell : public BaseGroupMsgCell {
 public:
  SimpleMsgCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  std::shared_ptr<ui::Label> contentLable;
};
