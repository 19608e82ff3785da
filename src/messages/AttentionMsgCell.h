#pragma once
// A row of the greetings list: the conversation row without a badge, with a relation tag under
// the name for friend requests.

#include <memory>
#include <string>

#include "messages/MessageCell.h"

class AttentionMsgCell : public MessageCell {
 public:
  explicit AttentionMsgCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = {});

  std::shared_ptr<ui::ImageView> tagImage;
};
