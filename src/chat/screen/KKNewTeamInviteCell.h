#pragma once
// A new-style team invitation: the invitation card in a blue bubble; the whole bubble is its
// button.

#include "chat/bubbles/KKChatCell.h"

class GroupTeamInviteView;

class KKNewTeamInviteCell : public KKChatCell {
 public:
  KKNewTeamInviteCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKNewTeamInviteCell() override;

  const std::shared_ptr<GroupTeamInviteView>& ateamCarView() const { return ateamCarView_; }
  void setInfoDict(const base::JsonRef& message) override;
  // 250 on the larger phone screens (by their current mode in pixels), 210 on every other.
  static double cardWidth();

 private:
  std::shared_ptr<GroupTeamInviteView> ateamCarView_;
};
