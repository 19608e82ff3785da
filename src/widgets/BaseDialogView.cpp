#include "widgets/BaseDialogView.h"

#include "base/Timer.h"

BaseDialogView::BaseDialogView(const ui::Rect& frame) : ui::View(frame) {}

BaseDialogView::~BaseDialogView() {
  if (closeTimer_) closeTimer_->invalidate();
}

void BaseDialogView::show() {
  setHidden(false);
  setAlpha(0);
  ui::View::animate(kShowDuration, [this] { setAlpha(1); });
  if (closeTimer_) closeTimer_->invalidate();
  closeTimer_.reset();
  if (!autoClose_) return;
  std::weak_ptr<ui::View> weak = shared_from_this();
  closeTimer_ = base::Timer::scheduled(afterDelay_, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) static_cast<BaseDialogView&>(*self).hide();
  });
}

void BaseDialogView::hide() {
  if (closeTimer_) closeTimer_->invalidate();
  closeTimer_.reset();
  removeFromSuperview();
}
