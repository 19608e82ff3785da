#pragma once
// The like and comment pop-up beside a post's menu button: "评论" (index 0) and "赞" or "取消"
// (index 1). A tap on either hides it and calls the completion once with the index.

#include <functional>
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

class AlbumOperationView : public ui::View {
 public:
  static constexpr double kWidth = 160;
  static constexpr double kHeight = 36;

  AlbumOperationView();

  // Shows the pop-up left of the target rectangle (in the superview's coordinates), its like
  // button reading "取消" when the post is liked.
  void showAtView(const ui::Rect& targetRect, bool isZan);
  void dismiss();
  bool shouldShowed() const { return shouldShowed_; }

  std::function<void(int64_t index)> didSelectedOperationCompletion;

  std::shared_ptr<ui::Button> replyButton;
  std::shared_ptr<ui::Button> likeButton;

 private:
  void select(int64_t index);
  bool shouldShowed_ = false;
};
