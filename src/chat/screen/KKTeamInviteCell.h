#pragma once
// A team invitation card: title, the team's picture and description, and the footer "组队邀请".

#include "chat/screen/FramedCardCell.h"

class KKTeamInviteCell : public FramedCardCell {
 public:
  KKTeamInviteCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKTeamInviteCell() override;

  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  void setInfoDict(const base::JsonRef& message) override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
};
