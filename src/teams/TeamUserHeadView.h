#pragma once
// The square of member heads at the left of a team list row: one member fills it with a round
// head; two, three or more sit as small round heads in its corners, and from four members on the
// fourth corner carries the number of members.

#include <memory>
#include <vector>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TeamUserHeadView : public ui::View {
 public:
  explicit TeamUserHeadView(const ui::Rect& frame);

  // Shows the members of the list (anything but a list shows nothing).
  void setTeamUsers(const base::Json& teamUsers);
  const base::Json& teamUsers() const { return teamUsers_; }

  const std::shared_ptr<ui::ImageView>& headImageV1() const { return headImageV1_; }
  const std::shared_ptr<ui::ImageView>& headImageV2() const { return headImageV2_; }
  const std::shared_ptr<ui::ImageView>& headImageV3() const { return headImageV3_; }
  const std::shared_ptr<ui::Label>& numLabel() const { return numLabel_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& views() const { return views_; }

  // The side of a small head on this screen: 22 points per 375 of width.
  static double smallHeadSide();

 private:
  void showHead(ui::ImageView& head, const base::Json& member);

  base::Json teamUsers_ = base::Json::array();
  std::shared_ptr<ui::ImageView> headImageV1_;
  std::shared_ptr<ui::ImageView> headImageV2_;
  std::shared_ptr<ui::ImageView> headImageV3_;
  std::shared_ptr<ui::Label> numLabel_;
  std::vector<std::shared_ptr<ui::ImageView>> views_;
};
