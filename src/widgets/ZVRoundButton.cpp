/*
 * Plays a quarter turn and back on a picture laid over the button, then shows the click image
 * briefly before restoring the normal one. A tap passes through btnOnCLick, mStartAnimation,
 * animationDidStop and a delayed block that finally calls onClickBlock_. So the owner's action
 * runs after the animation, not at the tap, and onClick_ holds off further taps in between.
 */
#include "widgets/ZVRoundButton.h"

#include <numbers>

#include "base/Log.h"
#include "base/Queue.h"
#include "ui/Animation.h"
#include "ui/BasicAnimation.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Transaction.h"

// Hands the turn's start and end to the button while it lives.
class ZVRoundButtonTurnDelegate : public ui::AnimationDelegate {
 public:
  // The pointer is raw, so the button's destructor calls detach; a callback arriving later finds
  // null and does nothing.
  explicit ZVRoundButtonTurnDelegate(ZVRoundButton* button) : button_(button) {}
  void detach() { button_ = nullptr; }
  void animationDidStart(const std::shared_ptr<ui::Animation>&) override {
    if (button_) button_->animationDidStart();
  }
  void animationDidStop(const std::shared_ptr<ui::Animation>&, bool finished) override {
    if (button_) button_->animationDidStop(finished);
  }

 private:
  ZVRoundButton* button_;
};

ZVRoundButton::ZVRoundButton(const ui::Rect& frame) : ZVRoundButton(frame, ui::Image::named("roundbtn_anim")) {}

ZVRoundButton::ZVRoundButton(const ui::Rect& frame, std::shared_ptr<ui::Image> roedImage)
    : ui::Button(ui::ButtonType::Custom, frame) {
  rowView_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame.width(), frame.height()));
  rowView_->setImage(std::move(roedImage));
  addSubview(rowView_);
  addTarget(
      this, "btnOnCLick:", [this](ui::Control&) { btnOnCLick(); }, ui::ControlEvents::TouchUpInside);
  normalImage_ = ui::Image::named("roundbtn_normal");
  clickImage_ = ui::Image::named("roundbtn_click");
  animationDelegate_ = std::make_shared<ZVRoundButtonTurnDelegate>(this);
}

ZVRoundButton::~ZVRoundButton() { static_cast<ZVRoundButtonTurnDelegate&>(*animationDelegate_).detach(); }

void ZVRoundButton::btnOnCLick() {
  if (onClick_) return;
  onClick_ = true;
  mStartAnimation();
}

void ZVRoundButton::mStartAnimation(bool asTap) {
  // Remembered until the delayed block in animationDidStop, which calls onClickBlock_ only for a
  // turn started as a tap.
  isOnClick_ = asTap;
  ui::Transaction::begin();
  auto turn = ui::BasicAnimation::create("transform.rotation.z");
  turn->setFromValue(0.0);
  turn->setToValue(std::numbers::pi / 2);
  turn->setDuration(kTurnDuration);
  turn->setRepeatCount(1);
  // Plays the turn backwards as well, so the picture goes from 0 to 90 degrees and returns to 0,
  // taking twice kTurnDuration in all.
  turn->setAutoreverses(true);
  turn->setTimingFunction(ui::TimingFunction::linear());
  turn->setDelegate(animationDelegate_);
  rowView_->layer()->addAnimation(turn, kRotationAnimationKey);
  ui::Transaction::commit();
}

void ZVRoundButton::setRoedImage(std::shared_ptr<ui::Image> image) { rowView_->setImage(std::move(image)); }

void ZVRoundButton::setImages(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted) {
  normalImage_ = std::move(normal);
  clickImage_ = std::move(highlighted);
}

void ZVRoundButton::animationDidStart() { base::log::debug("start-->>"); }

// Ignores the finished flag, so a turn cut short goes through the same image change and block as a
// complete one. Both control states get the same image, which keeps the look independent of
// whether the button is pressed.
void ZVRoundButton::animationDidStop(bool) {
  base::log::debug("end-->>");
  setImage(clickImage_, ui::ControlState::Highlighted);
  setImage(clickImage_, ui::ControlState::Normal);
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::Queue::main().after(kSettleDelay, [weak] {
    auto self = std::static_pointer_cast<ZVRoundButton>(weak.lock());
    if (!self) return;
    self->setImage(self->normalImage_, ui::ControlState::Highlighted);
    self->setImage(self->normalImage_, ui::ControlState::Normal);
    if (self->isOnClick_ && self->onClickBlock_) {
      // Cleared before the block runs, so taps are accepted again even while it is executing.
      self->onClick_ = false;
      // The block may replace itself.
      auto block = self->onClickBlock_;
      block(*self);
    }
  });
}
