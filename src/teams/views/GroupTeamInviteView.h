#pragma once
// The card of a team invitation posted into a group chat: a fixed picture, the invitation text, a
// line with the realm and the kind of team, and a bar "加入组队" with an arrow. It lies over the
// chat bubble and grows with the text; cellHeight tells the height its content needs.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GroupTeamInviteView : public ui::View {
 public:
  static constexpr double kBarHeight = 28;
  static constexpr double kLeastContentHeight = 75;

  explicit GroupTeamInviteView(const ui::Rect& frame);
  ~GroupTeamInviteView() override;

  // Fills the card from "realm", "teamType" and "msg" and lays it out for the text.
  void setInfoDict(const base::Json& info);
  // The height the last fill needed (0 before the first); the card's own frame stays.
  double cellHeight() const { return cellHeight_; }

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& realmLabel() const { return realmLabel_; }
  const std::shared_ptr<ui::View>& view() const { return view_; }
  const std::shared_ptr<ui::Label>& btnLabel() const { return btnLabel_; }
  const std::shared_ptr<ui::ImageView>& tImage() const { return tImage_; }

 private:
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> realmLabel_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::Label> btnLabel_;
  std::shared_ptr<ui::ImageView> tImage_;
  double cellHeight_ = 0;
};
