#pragma once
// The like and comment pop-up beside a post's menu button: a bar of two picture buttons, like on
// the left half (index 1) and comment on the right half (index 0). It grows leftwards from the
// button with a width animation and shrinks back towards it; a press on either button closes it
// and then calls the completion once with the button's index.

#include <functional>
#include <memory>

#include "ui/ImageView.h"

namespace ui {
class Button;
}

class AlbumOperationView : public ui::ImageView {
 public:
  static constexpr double kWidth = 178;
  static constexpr double kHeight = 38.5;
  static constexpr double kDuration = 0.25;

  AlbumOperationView();

  // Opens the pop-up at the target rectangle (in the superview's coordinates): it ends left of the
  // rectangle's left edge, 5 points above its top; the like button shows the cancel pictures when
  // the post is liked. The rectangle is kept even when the pop-up is open already.
  void showAtView(const ui::Rect& targetRect, bool isZan);
  // Closes it towards the last rectangle it was asked to open at; nothing when it is closed.
  void dismiss();
  bool shouldShowed() const { return shouldShowed_; }
  const ui::Rect& targetRect() const { return targetRect_; }

  std::function<void(int64_t index)> didSelectedOperationCompletion;

  std::shared_ptr<ui::Button> replyButton;
  std::shared_ptr<ui::Button> likeButton;

 private:
  void operationDidClicked(ui::Button& button);
  bool shouldShowed_ = false;
  ui::Rect targetRect_;
};
