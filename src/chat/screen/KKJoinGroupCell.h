#pragma once
// The card of a user who joined the group: his head and the message text, with the footer
// "角色详情".

#include "chat/screen/FramedCardCell.h"

class KKJoinGroupCell : public FramedCardCell {
 public:
  KKJoinGroupCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKJoinGroupCell() override;
  void setInfoDict(const base::JsonRef& message) override;
};
