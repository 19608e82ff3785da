#pragma once
// The head of the team information page on the game's theme colour: the team line (realm,
// places, kind), the creator's round head picture and nickname, and the team's description in
// full, which grows the label (and, through the host, the head) beyond one line.

#include <memory>

#include "app/screen/BaseView.h"
#include "base/Json.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeamInfoHeadView : public BaseView {
 public:
  // The host's height for a one-line description, and that line's height.
  static constexpr double kBaseHeight = 144;
  static constexpr double kLineHeight = 15;

  explicit TeamInfoHeadView(const ui::Rect& frame);

  // Fills the head from a team dictionary ("createTeamUser", "maxVol", "type", "description").
  void setTeamInfo(const base::Json& teamInfo);
  // The height the description needs in the 14-point font within the head's width less 20.
  double getDisFloat() const;

  const std::shared_ptr<ui::Label>& teamInfoLabel() const { return teamInfoLabel_; }
  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& userNickName() const { return userNickName_; }
  const std::shared_ptr<ui::Label>& teamDescribeLabel() const { return teamDescribeLabel_; }

 private:
  std::shared_ptr<ui::Label> teamInfoLabel_;
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> userNickName_;
  std::shared_ptr<ui::Label> teamDescribeLabel_;
};
