#pragma once
// The like and comment bar of a gag-wall post: the like button and the comment button,
// right-aligned, leaving room for the post's like and comment counts.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZanMenuView;

class ZanMenuViewDelegate {
 public:
  virtual ~ZanMenuViewDelegate() = default;
  virtual void zanBtnAction(ZanMenuView& menu) {}
  virtual void commentBtnAction(ZanMenuView& menu) {}
};

class ZanMenuView : public ui::View {
 public:
  explicit ZanMenuView(const ui::Rect& frame);

  // Takes the post's counts and lays the buttons out from the right edge.
  void setZanAndComment(const base::Json& post);
  static double widthForString(const std::string& text, double fontSize, double height);
  void zanAction();
  void commentAction();

  // Not owned: the post cell sets itself.
  ZanMenuViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ZanMenuViewDelegate* delegate) { delegate_ = delegate; }

  std::shared_ptr<ui::Button> zanImage;
  std::shared_ptr<ui::Label> zanLabel;
  std::shared_ptr<ui::Button> commentImage;
  std::shared_ptr<ui::Label> commentLabel;

 private:
  ZanMenuViewDelegate* delegate_ = nullptr;
};
