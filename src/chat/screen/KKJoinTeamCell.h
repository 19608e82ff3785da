#pragma once
// The card of a member who joined a team: his picture and the message text, with the footer
// "角色详情".

#include "chat/screen/FramedCardCell.h"

class KKJoinTeamCell : public FramedCardCell {
 public:
  KKJoinTeamCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKJoinTeamCell() override;
  void setInfoDict(const base::JsonRef& message) override;
};
