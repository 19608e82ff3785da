#pragma once
// A button whose image turns a quarter and back when tapped, then runs its block; taps while it
// turns are ignored. A tap without a block leaves it locked (only a block's run unlocks it).

#include <functional>
#include <memory>

#include "ui/Button.h"

namespace ui {
class AnimationDelegate;
class Image;
class ImageView;
}  // namespace ui

class ZVRoundButton : public ui::Button {
 public:
  using OnClickBlock = std::function<void(ZVRoundButton& button)>;

  static constexpr double kTurnDuration = 0.1;
  // From the end of the turn until the images go back and the block runs.
  static constexpr double kSettleDelay = 0.07;
  static constexpr const char* kRotationAnimationKey = "rotationAnimation";

  // Turns the picture "roundbtn_anim".
  explicit ZVRoundButton(const ui::Rect& frame);
  ZVRoundButton(const ui::Rect& frame, std::shared_ptr<ui::Image> roedImage);
  ~ZVRoundButton() override;

  const std::shared_ptr<ui::ImageView>& rowView() const { return rowView_; }
  bool onClick() const { return onClick_; }
  bool isOnClick() const { return isOnClick_; }
  void setIsOnClick(bool onClick) { isOnClick_ = onClick; }
  const OnClickBlock& onClickBlock() const { return onClickBlock_; }
  void setOnClickBlock(OnClickBlock block) { onClickBlock_ = std::move(block); }
  const std::shared_ptr<ui::Image>& normalImage() const { return normalImage_; }
  const std::shared_ptr<ui::Image>& clickImage() const { return clickImage_; }

  // The tap: ignored while a tap is being handled, else a turn that counts as a tap.
  void btnOnCLick();
  void mStartAnimation() { mStartAnimation(true); }
  void mStartAnimation(bool asTap);
  void setRoedImage(std::shared_ptr<ui::Image> image);
  // The button's own images change only when a turn ends.
  void setImages(std::shared_ptr<ui::Image> normal, std::shared_ptr<ui::Image> highlighted);

  void animationDidStart();
  void animationDidStop(bool finished);

 private:
  std::shared_ptr<ui::ImageView> rowView_;
  bool onClick_ = false;
  bool isOnClick_ = false;
  OnClickBlock onClickBlock_;
  std::shared_ptr<ui::Image> normalImage_;
  std::shared_ptr<ui::Image> clickImage_;
  std::shared_ptr<ui::AnimationDelegate> animationDelegate_;
};
