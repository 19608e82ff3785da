/*
 * Turns group activity figures into a ring and two lines of text, and animates the ball between
 * circle and capsule. setBallInfo computes the rates and picks the tag and texts, independently of
 * whether the ball is open. showAnim widens it and starts a repeating timer, whose ticks reach
 * timeFireMethod and finally hideAnim. The delegate is told before and after each movement.
 * setShiptypeCount has to precede setBallInfo, since changing the type does not recompute the
 * texts.
 */
#include "groups/views/BgallView.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "widgets/CCProgressView.h"

namespace {

std::shared_ptr<ui::Label> ballLineLabel(const ui::Rect& frame, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(colour);
  label->setFont(ui::Font::systemFont(10));
  return label;
}

int64_t ballFigure(const base::Json& info, const char* key) {
  return base::integerValue(GameCommon::fieldText(info, key));
}

}  // namespace

BgallView::BgallView(const ui::Rect& frame) : ui::Button(frame) {
  const double h = frame.height();
  // The left edge of the expanded ball. On a screen 320 wide it is 187, so the capsule ends at
  // 307.
  fX_ = ui::Screen::main().bounds().width() - kExpandedWidth - kRightMargin;
  y_ = frame.y();
  setClipsToBounds(true);
  // The height is the same in both states, so half of it gives a circle when folded and rounded
  // ends when expanded.
  layer()->setCornerRadius(h / 2);
  layer()->setMasksToBounds(true);
  aView_ = std::make_shared<CCProgressView>(ui::Rect::make(1, 1, h - 2, h - 2));
  aView_->setBackgroundColor(ui::Color::clear());
  aView_->setUserInteractionEnabled(true);
  addSubview(aView_);
  // The lines begin beyond the folded circle and are hidden by clipping until the ball widens. At
  // height 40 they start at x 42.
  const double textX = 1 + (h - 2) + 3;
  const double textWidth = kExpandedWidth - (h - 2) - 1;
  titleLable_ = ballLineLabel(ui::Rect::make(textX, 2, textWidth, 20), ui::Color::white(1));
  describeLable_ = ballLineLabel(ui::Rect::make(textX, h - 22, textWidth, 20), ui::Color::white(153.0 / 255));
  addSubview(titleLable_);
  addSubview(describeLable_);
  setTag(kTagNotFilled);
}

BgallView::~BgallView() {
  if (countDownTimer_) countDownTimer_->invalidate();
}

void BgallView::setBallInfo(const base::Json& info) {
  const int64_t current = ballFigure(info, "groupCurrentMemberNum");
  const int64_t capacity = ballFigure(info, "groupMaxMemberNum");
  const int64_t active = ballFigure(info, "groupActivePeopleNum");
  const int64_t points = ballFigure(info, "groupActivePoints");
  // An empty group divides by 1 instead of 0 and gets the rate 0.
  const float rate = static_cast<float>(active) / static_cast<float>(current == 0 ? 1 : current);
  setBallInfo(current, capacity, active, points, static_cast<double>(rate));
}

void BgallView::setBallInfo(int64_t currentMemberCount, int64_t maxMemberCount, int64_t groupActivePeopleNum,
                            int64_t groupActivePoints, double activeRate) {
  setProgress(static_cast<float>(activeRate), true);
  progress_ = activeRate;
  aView_->setActivePoints(groupActivePoints);
  // Plain and former members go straight to the statistics. The type starts as 2, so no hint
  // appears until another one is set.
  if (shiptypeCount_ != 2 && shiptypeCount_ != 3) {
    // 100 members of 200 give 0.5 and the hint to invite. 150 of 200 with 15 logins pass this
    // check at 0.75 but get the removal hint at a rate of 0.1. A capacity of 0 is divided as 1.
    const float fill =
        static_cast<float>(currentMemberCount) / static_cast<float>(maxMemberCount == 0 ? 1 : maxMemberCount);
    // A group at most half full needs members whatever its logins.
    if (fill <= kFewMembersFill) {
      setTag(kTagFewMembers);
      titleLable_->setText("邀请群成员");
      describeLable_->setText("群成员太少了");
      return;
    }
    if (activeRate <= kFewLoginsRate) {
      setTag(kTagFewLogins);
      titleLable_->setText("踢出群成员");
      describeLable_->setText("成员登录太少");
      return;
    }
  }
  setTag(kTagActive);
  titleLable_->setText(fmt::format("昨日登录{}", groupActivePeopleNum));
  describeLable_->setText(fmt::format("总人数{}", currentMemberCount));
}

void BgallView::setProgress(float progress, bool animated) { aView_->setProgress(progress, animated); }

void BgallView::showAnim(double width) {
  if (delegate_) delegate_->ballWillShow(*this);
  // Showing an open ball again restarts the countdown from zero.
  times_ = 0;
  if (countDownTimer_) countDownTimer_->invalidate();
  // The timer holds the ball weakly so that a running countdown does not keep it alive.
  std::weak_ptr<ui::View> weak = weak_from_this();
  countDownTimer_ = base::Timer::scheduled(kTick, true, [weak](base::Timer&) {
    if (auto ball = std::static_pointer_cast<BgallView>(weak.lock())) ball->timeFireMethod();
  });
  auto self = std::static_pointer_cast<BgallView>(shared_from_this());
  // The left edge is fixed for kExpandedWidth, so a different width would shift the right end.
  const double x = fX_;
  const double y = y_;
  const double height = frame().height();
  ui::View::animate(
      kAnimationDuration, [self, x, y, width, height] { self->setFrame(ui::Rect::make(x, y, width, height)); },
      [weak](bool) {
        auto ball = std::static_pointer_cast<BgallView>(weak.lock());
        if (ball && ball->delegate_) ball->delegate_->ballDidShow(*ball);
      });
  aView_->rotate360WithDurationshow(kAnimationDuration, 1, 1);
}

void BgallView::timeFireMethod() {
  ++times_;
  // The comparison is for equality, so one countdown asks for folding once.
  if (times_ == kAutoHideTicks) hideAnim(kCollapsedWidth);
}

void BgallView::hideAnim(double) {
  // Stopping the countdown first keeps a ball folded by hand from being folded again by a later
  // tick.
  if (countDownTimer_) {
    countDownTimer_->invalidate();
    countDownTimer_.reset();
  }
  if (delegate_) delegate_->ballWillHide(*this);
  auto self = std::static_pointer_cast<BgallView>(shared_from_this());
  std::weak_ptr<ui::View> weak = self;
  const double h = frame().height();
  // Keeps the right end in place: with a left edge of 187 and height 40 the circle starts at 267
  // and still ends at 307.
  const double x = fX_ + kExpandedWidth - h;
  const double y = y_;
  ui::View::animate(
      kAnimationDuration, [self, x, y, h] { self->setFrame(ui::Rect::make(x, y, h, h)); },
      [weak](bool) {
        auto ball = std::static_pointer_cast<BgallView>(weak.lock());
        if (ball && ball->delegate_) ball->delegate_->ballDidHide(*ball);
      });
  aView_->rotate360WithDurationhide(kAnimationDuration, 1, 1);
}
