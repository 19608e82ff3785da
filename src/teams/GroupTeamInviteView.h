#pragma once
// The team invitation card of a group chat: the inviter's picture, the invitation text, realm and
// team kind, and a white strip reading "加入组队".

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class GroupTeamInviteView : public ui::View {
 public:
  explicit GroupTeamInviteView(const ui::Rect& frame);
  ~GroupTeamInviteView() override;

  // Shows the payload's "realm"|"teamType", "msg", "head" and "rightCard"; anything but a
  // dictionary shows empty fields.
  void setInfoDict(const base::Json& info);
  double cellHeight() const { return cellHeight_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& realmLabel() const { return realmLabel_; }
  const std::shared_ptr<ui::Label>& joinLabel() const { return joinLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> realmLabel_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Label> joinLabel_;
  std::shared_ptr<ui::ImageView> arrowView_;
  double cellHeight_ = 0;
};
