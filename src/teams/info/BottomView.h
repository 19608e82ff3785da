#pragma once
// The left half of the team page's join bar: the character the user would join with, or the
// prompt "请选择角色" until one is set.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class BottomView : public ui::View {
 public:
  explicit BottomView(const ui::Rect& frame);

  // "img", "name", "gameid" and "simpleRealm" of a character.
  void setCharacterInfo(const base::Json& info);

  const std::shared_ptr<ui::ImageView>& lowImg() const { return lowImg_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& gameIcon() const { return gameIcon_; }
  const std::shared_ptr<ui::Label>& realmLb() const { return realmLb_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }

 private:
  std::shared_ptr<ui::ImageView> lowImg_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> gameIcon_;
  std::shared_ptr<ui::Label> realmLb_;
  std::shared_ptr<ui::Label> topLabel_;
};
