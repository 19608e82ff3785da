/*
 * Builds a round picture button under a white veil and runs a chain of veil animations that ends
 * in loading the picture. Each step's completion starts the next one, with ccc_ as the step index
 * and run_ telling the current chain from older ones. The picture request goes out only when the
 * last step completes.
 */
#include "widgets/ZVEGOImageButton.h"

#include "app/GameCommon.h"
#include "media/UIButtonNetImage.h"
#include "ui/Button.h"
#include "ui/Image.h"

ZVEGOImageButton::ZVEGOImageButton(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  setBackgroundColor(ui::Color::clear());
  // Only the width counts: with w = 43 the picture is a 40-point circle of radius 20, inset by
  // 1.5.
  egoImageBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(1.5, 1.5, w - 3, w - 3));
  egoImageBtn_->setClipsToBounds(true);
  egoImageBtn_->layer()->setCornerRadius((w - 3) / 2);
  egoImageBtn_->setUserInteractionEnabled(true);
  egoImageBtn_->addTarget(
      this, "onCLick:", [this](ui::Control&) { onCLick(); }, ui::ControlEvents::TouchUpInside);
  addSubview(egoImageBtn_);
  tempView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, w, w));
  tempView_->setBackgroundColor(ui::Color::whiteColor());
  tempView_->setAlpha(0);
  tempView_->layer()->setCornerRadius(w / 2);
  tempView_->setClipsToBounds(true);
  addSubview(tempView_);
}

ZVEGOImageButton::~ZVEGOImageButton() { UIButtonNetImage::cancelImageLoad(*egoImageBtn_, ui::ControlState::Normal); }

void ZVEGOImageButton::setImageURL(const std::optional<std::string>& url) {
  if (!jitter_) return;
  // Must precede the first step, which takes its target alpha from ccc_.
  ccc_ = 0;
  shakeAnimationForView(url);
}

void ZVEGOImageButton::onCLick() {
  if (delegate_) delegate_->userHeadOnClick(*this);
}

void ZVEGOImageButton::shakeAnimationForView(const std::optional<std::string>& url) {
  // A new series: the steps of one still running stop.
  shakeStep(url, ++run_);
}

void ZVEGOImageButton::shakeStep(const std::optional<std::string>& url, uint64_t run) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  // With count_ = 3, step 0 fades the veil to 0.4, step 1 fades it back to 0 and step 2 stays at
  // 0; then the picture loads, 0.75 s after the start.
  const double target = ccc_ == 0 ? kFlashAlpha : 0;
  auto flash = tempView_;
  ui::View::animate(
      kFlashStepDuration, [flash, target] { flash->setAlpha(target); },
      [weak, url, run](bool) {
        auto self = std::static_pointer_cast<ZVEGOImageButton>(weak.lock());
        if (!self || self->run_ != run) return;
        if (self->ccc_ < self->count_ - 1) {
          ++self->ccc_;
          self->shakeStep(url, run);
        } else {
          UIButtonNetImage::setImageWithURL(*self->egoImageBtn_, url, ui::ControlState::Normal,
                                            GameCommon::headPlaceholderImage(self->gender_));
        }
      });
}
