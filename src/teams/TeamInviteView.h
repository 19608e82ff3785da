#pragma once
// The teammate card as a team heading: the realm over the name, the badges with the age, the
// summary and a "组队详情" bar in place of the description; the bar's action asks the delegate to
// open the team.

#include <memory>

#include "teams/views/ATeamCarView.h"

namespace ui {
class Button;
}

class TeamInviteView : public ATeamCarView {
 public:
  static constexpr const char* kJoinText = "组队详情";
  static constexpr double kBarHeight = 26;

  explicit TeamInviteView(const ui::Rect& frame);

  // Like the card, with "realm" on top, "name" below it and "age" beside the gender badge.
  void setCarMsg(const base::Json& message) override;
  void referLayout() override;
  // Tells the delegate joinAction when there is one.
  void okBtnAction(ui::Button* sender);

  const std::shared_ptr<ui::Label>& joinBtn() const { return joinBtn_; }

 private:
  std::shared_ptr<ui::Label> joinBtn_;
};
