/*
 * Runs a dialog from show to its close. show makes it visible and can schedule the automatic
 * close; the timer, hide and the end of the shrink animation all lead to onCancelSelf, where
 * closed_ lets only the first one through. Timer and animation hold the dialog weakly through
 * shared_from_this, so it must be owned by a shared_ptr before it is shown or hidden.
 */
#include "widgets/BaseDialogView.h"

#include "base/Timer.h"
#include "ui/Animation.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Layer.h"

namespace {

// Hands the end of the shrink to the dialog without keeping it alive.
class ShrinkDelegate : public ui::AnimationDelegate {
 public:
  explicit ShrinkDelegate(std::weak_ptr<ui::View> dialog) : dialog_(std::move(dialog)) {}
  void animationDidStop(const std::shared_ptr<ui::Animation>&, bool finished) override {
    // The cast holds because hideAlertAction is the only place that creates this delegate, and it
    // passes its own dialog.
    if (auto dialog = dialog_.lock()) static_cast<BaseDialogView&>(*dialog).animationDidStop(finished);
  }

 private:
  std::weak_ptr<ui::View> dialog_;
};

std::vector<ui::TimingFunction> threeEaseInEaseOut() {
  return {ui::TimingFunction::easeInEaseOut(), ui::TimingFunction::easeInEaseOut(),
          ui::TimingFunction::easeInEaseOut()};
}

}  // namespace

BaseDialogView::BaseDialogView(const ui::Rect& frame) : ui::View(frame) {
  // A sibling of the panel, not its parent: alpha applies to subviews too and would make the panel
  // see-through.
  m_shareViewBg_ = std::make_shared<ui::View>(frame);
  m_shareViewBg_->setBackgroundColor(ui::Color::black());
  m_shareViewBg_->setAlpha(0.5);
  addSubview(m_shareViewBg_);

  m_shareView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, kPanelWidth, kPanelHeight));
  m_shareView_->setBackgroundColor(ui::Color::whiteColor());
  m_shareView_->layer()->setCornerRadius(5);
  m_shareView_->setClipsToBounds(true);
  m_shareView_->setAlpha(1);
  addSubview(m_shareView_);

  setHidden(true);
}

BaseDialogView::~BaseDialogView() { cancelAutoClose(); }

void BaseDialogView::show() { show(true); }

void BaseDialogView::show(bool animated) {
  closed_ = false;
  setHidden(false);
  if (animated) showAlertAction();
  if (!autoClose_) return;
  cancelAutoClose();
  std::weak_ptr<ui::View> weak = shared_from_this();
  closeTimer_ = base::Timer::scheduled(afterDelay_, false, [weak](base::Timer&) {
    if (auto self = weak.lock()) static_cast<BaseDialogView&>(*self).hiderewardView();
  });
}

void BaseDialogView::hide() { hide(false); }

void BaseDialogView::hide(bool animated) {
  // A close already under way must not be followed by the automatic one.
  cancelAutoClose();
  if (animated && m_shareView_) {
    hideAlertAction();
  } else {
    onCancelSelf();
  }
}

void BaseDialogView::hiderewardView() {
  closeTimer_.reset();
  hide();
}

void BaseDialogView::onCancelSelf() {
  if (closed_) return;
  // Set before the delegate is told, so that a hide() from within onCancel returns without closing
  // twice.
  closed_ = true;
  cancelAutoClose();
  // The delegate may drop its last reference to the dialog.
  auto keepAlive = shared_from_this();
  if (baseDialogViewDelegate_) baseDialogViewDelegate_->onCancel(*this);
  if (m_shareView_) m_shareView_->removeFromSuperview();
  setHidden(true);
  removeFromSuperview();
  m_shareView_.reset();
}

void BaseDialogView::showAlertAction() {
  if (!m_shareView_) return;
  auto animation = ui::KeyframeAnimation::create("transform");
  animation->setDuration(kAlertAnimationDuration);
  // Over 0.4 s the panel passes scale 1.1 at 0.2 s and 0.9 at 0.3 s before it settles. Four values
  // leave three stretches, with one timing function for each.
  animation->setValues({ui::AffineTransform::scale(0.01, 0.01), ui::AffineTransform::scale(1.1, 1.1),
                        ui::AffineTransform::scale(0.9, 0.9), ui::AffineTransform::identity()});
  animation->setKeyTimes({0.2, 0.5, 0.75, 1.0});
  animation->setTimingFunctions(threeEaseInEaseOut());
  m_shareView_->layer()->addAnimation(animation, "");
}

void BaseDialogView::hideAlertAction() {
  if (!m_shareView_) return;
  auto animation = ui::KeyframeAnimation::create("transform");
  animation->setDuration(kAlertAnimationDuration);
  animation->setValues(
      {ui::AffineTransform::scale(1.1, 1.1), ui::AffineTransform::scale(1, 1), ui::AffineTransform::scale(0, 0)});
  // The panel is down to nothing at 0.75 of 0.4 s, that is 0.3 s, a little before the animation
  // ends and the dialog closes.
  animation->setKeyTimes({0.2, 0.5, 0.75});
  animation->setTimingFunctions(threeEaseInEaseOut());
  animation->setDelegate(std::make_shared<ShrinkDelegate>(shared_from_this()));
  m_shareView_->layer()->addAnimation(animation, "");
}

// A shrink that was cut short closes the dialog too, so the argument is not looked at.
void BaseDialogView::animationDidStop(bool) { onCancelSelf(); }

bool BaseDialogView::isAutoClosePending() const { return closeTimer_ && closeTimer_->isValid(); }

void BaseDialogView::cancelAutoClose() {
  if (closeTimer_) closeTimer_->invalidate();
  closeTimer_.reset();
}
