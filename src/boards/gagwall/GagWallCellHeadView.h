#pragma once
// The strip at the top of a gag-wall post: the complainer's name and head picture at the left, a
// pointer in the middle, the target's head picture and name at the right. An anonymous
// complainer's name is grey.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class GagWallCellHeadView;

class GagWallCellHeadViewDelegate {
 public:
  virtual ~GagWallCellHeadViewDelegate() = default;
  virtual void fromUserAction(GagWallCellHeadView& head) {}
  virtual void toUserAction(GagWallCellHeadView& head) {}
  virtual void tiezhengAction(GagWallCellHeadView& head) {}
};

class GagWallCellHeadView : public ui::View {
 public:
  explicit GagWallCellHeadView(const ui::Rect& frame);

  // "1" greys the complainer's name.
  void setAnonymous(const std::string& anonymous);
  void setFromuserInfo(const base::Json& user);
  void setTouserInfo(const base::Json& user);
  void fromBtnAction();
  void toBtnAction();
  void tiezhengBtnAction();

  // Not owned: the post cell sets itself.
  GagWallCellHeadViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GagWallCellHeadViewDelegate* delegate) { delegate_ = delegate; }

  std::shared_ptr<ui::Label> fromNameLabel;
  std::shared_ptr<ui::Button> fromHeadBtn;
  std::shared_ptr<ui::ImageView> fromHeadImage;
  std::shared_ptr<ui::Label> toNameLabel;
  std::shared_ptr<ui::Button> toHeadBtn;
  std::shared_ptr<ui::ImageView> toHeadImage;

 private:
  GagWallCellHeadViewDelegate* delegate_ = nullptr;
};
