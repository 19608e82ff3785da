/*
 * Draws a bar that unrolls leftwards out of a target rectangle and rolls back into it. One flag,
 * shouldShowed_, decides everything: showAtView raises it, dismiss lowers it before the closing
 * animation starts, and presses count only while it is up. The completion therefore runs at most
 * once for each opening.
 */
#include "feed/base/AlbumOperationView.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace {

// The highlighted picture shows while a finger is down. Calling this again on the same button
// swaps both pictures.
void setPictures(ui::Button& button, const char* normal, const char* highlighted) {
  button.setBackgroundImage(ui::Image::named(normal), ui::ControlState::Normal);
  button.setBackgroundImage(ui::Image::named(highlighted), ui::ControlState::Highlighted);
}

}  // namespace

// Starts hidden and without width. Clipping keeps whatever reaches past the bar's current frame
// out of sight while it grows or shrinks.
AlbumOperationView::AlbumOperationView() : ui::ImageView(ui::Rect::make(0, 0, 0, kHeight)) {
  setUserInteractionEnabled(true);
  setBackgroundColor(ui::Color::clear());
  setImage(ui::Image::named("zan_pl_bj"));
  setClipsToBounds(true);
  setHidden(true);
  // The tag given here is the index the completion receives later.
  auto make = [this](int64_t tag) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 0, kHeight));
    button->setTag(tag);
    button->setUserInteractionEnabled(true);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->addTarget([this](ui::Control& control) { operationDidClicked(static_cast<ui::Button&>(control)); },
                      ui::ControlEvents::TouchUpInside);
    addSubview(button);
    return button;
  };
  likeButton = make(1);
  setPictures(*likeButton, "zan_click", "zan_normal_new");
  replyButton = make(0);
  setPictures(*replyButton, "pl_normal", "pl_cilck");
}

void AlbumOperationView::showAtView(const ui::Rect& targetRect, bool isZan) {
  // Stored before the early return, so a bar that is already open closes towards the newest
  // rectangle.
  targetRect_ = targetRect;
  if (shouldShowed_) return;
  if (isZan) {
    setPictures(*likeButton, "cancle_zan_normal", "cancle_zan_click");
  } else {
    setPictures(*likeButton, "zan_click", "zan_normal_new");
  }
  // For a target at x 320, y 640 the bar starts at (320, 635) with width 0 and ends at (142, 635)
  // with width 178, each button taking 89.
  setFrame(ui::Rect::make(targetRect.x(), targetRect.y() - 5, 0, kHeight));
  setHidden(false);
  shouldShowed_ = true;
  if (auto* parent = superview()) parent->bringSubviewToFront(this);
  auto like = likeButton;
  auto reply = replyButton;
  ui::View::animate(kDuration, [this, like, reply, targetRect] {
    like->setFrame(ui::Rect::make(0, 0, kWidth / 2, kHeight));
    reply->setFrame(ui::Rect::make(kWidth / 2, 0, kWidth / 2, kHeight));
    setFrame(ui::Rect::make(targetRect.x() - kWidth, targetRect.y() - 5, kWidth, kHeight));
  });
}

void AlbumOperationView::dismiss() {
  if (!shouldShowed_) return;
  shouldShowed_ = false;
  auto like = likeButton;
  auto reply = replyButton;
  const ui::Rect target = targetRect_;
  // The completion runs after the animation, when the view may be gone, so it holds a weak
  // pointer.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animate(
      kDuration,
      [this, like, reply, target] {
        like->setFrame(ui::Rect::make(0, 0, 0, kHeight));
        reply->setFrame(ui::Rect::make(0, 0, 0, kHeight));
        setFrame(ui::Rect::make(target.x(), target.y() - 5, 0, kHeight));
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<AlbumOperationView>(weak.lock());
        // Opened again meanwhile: it stays.
        if (self && !self->shouldShowed_) self->setHidden(true);
      });
}

void AlbumOperationView::operationDidClicked(ui::Button& button) {
  // A press while it closes already reports nothing.
  if (!shouldShowed_) return;
  // Closing comes before the completion, so the callback already finds the bar marked as closed
  // and may open it again.
  const int64_t index = button.tag();
  dismiss();
  if (didSelectedOperationCompletion) didSelectedOperationCompletion(index);
}
