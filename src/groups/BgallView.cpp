/*
 * Shows a group's activity as a ring that widens to the left into a strip with two texts and
 * narrows again by itself. setBallInfo turns the group's numbers into the ring's share and a tag,
 * and the tag picks the texts. showAnim and hideAnim move the frame and call layoutContent within
 * the same animation, so ring and texts travel with the edge. openings_ ties each delayed hide to
 * the opening that scheduled it.
 */
#include "groups/BgallView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "ui/Color.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Path.h"

namespace {

// The stroke is centred on its path, so its outer edge stays 3 - 2.5 / 2 = 1.75 points inside the
// view and is not cut off.
constexpr double kRingInset = 3;
constexpr double kRingWidth = 2.5;

// The ring: a faint full circle with the activity share drawn over it clockwise from the top.
class BallRing : public ui::Control {
 public:
  using ui::Control::Control;
  // Storing the value is not enough: drawRect reads it only when the view is redrawn.
  void setProgress(double progress) {
    progress_ = progress;
    setNeedsDisplay();
  }
  void drawRect(ui::GraphicsContext& context, const ui::Rect&) override {
    const ui::Rect box = bounds();
    // The shorter side decides, so the ring stays a circle in any box; a box of 40 by 40 gives a
    // radius of 17.
    const double radius = std::min(box.width(), box.height()) / 2 - kRingInset;
    const ui::Point centre{box.width() / 2, box.height() / 2};
    context.setLineWidth(kRingWidth);
    context.setStrokeColor(ui::Color::white(1, 0.3));
    context.strokeEllipse(ui::Rect::make(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius));
    if (progress_ <= 0) return;
    ui::Path arc;
    // Minus a quarter turn is the top. A progress of 0.25 ends at angle 0, on the right, and 1
    // closes the circle. Values above 1 would overrun it, which the clamp in setBallInfo prevents.
    const double start = -std::numbers::pi / 2;
    arc.addArc(centre, radius, start, start + 2 * std::numbers::pi * progress_, true);
    context.setStrokeColor(ui::Color::rgb255(255, 196, 0));
    context.strokePath(arc);
  }

 private:
  double progress_ = 0;
};

// Interaction is off so that taps on the texts reach the ball, which is itself the button.
std::shared_ptr<ui::Label> smallLabel(double size, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>();
  label->setBackgroundColor(ui::Color::clear());
  label->setTextColor(ui::Color::white(1));
  label->setFont(ui::Font::systemFont(size));
  label->setTextAlignment(alignment);
  label->setUserInteractionEnabled(false);
  return label;
}

}  // namespace

BgallView::BgallView(const ui::Rect& frame) : ui::Button(frame) {
  // Half the height as radius gives round ends at any width, so widening needs no new radius.
  layer()->setCornerRadius(frame.height() / 2);
  layer()->setMasksToBounds(true);
  setClipsToBounds(true);
  aView_ = std::make_shared<BallRing>(ui::Rect::make(0, 0, kCollapsedWidth, kCollapsedWidth));
  aView_->setBackgroundColor(ui::Color::clear());
  pointsLabel_ = smallLabel(11, ui::TextAlignment::Center);
  pointsLabel_->setFrame(ui::Rect::make(0, 0, kCollapsedWidth, kCollapsedWidth));
  aView_->addSubview(pointsLabel_);
  actionLabel_ = smallLabel(12, ui::TextAlignment::Left);
  reasonLabel_ = smallLabel(10, ui::TextAlignment::Left);
  addSubview(actionLabel_);
  addSubview(reasonLabel_);
  // Added after the texts, so the ring lies above them where their frames meet.
  addSubview(aView_);
  setTag(kTagActive);
  layoutContent(frame.width());
}

BgallView::~BgallView() = default;

void BgallView::setBallInfo(const base::Json& info) {
  const double points = base::doubleValue(GameCommon::fieldText(info, "groupActivePoints"));
  const int64_t loggedIn = base::integerValue(GameCommon::fieldText(info, "groupActivePeopleNum"));
  const int64_t members = base::integerValue(GameCommon::fieldText(info, "groupCurrentMemberNum"));
  // Points beyond kFullPoints leave the ring full and negative ones leave it empty, while the
  // label below shows the points as they came.
  progress_ = std::clamp(points / kFullPoints, 0.0, 1.0);
  // The cast relies on the constructor having put a BallRing into aView_.
  static_cast<BallRing&>(*aView_).setProgress(progress_);
  pointsLabel_->setText(GameCommon::fieldText(info, "groupActivePoints"));

  int64_t tag = kTagActive;
  // For the values 2 and 3 the tag stays at kTagActive whatever the numbers are. Otherwise too few
  // members is tested first, so a small group is asked to invite and not to remove.
  if (shiptypeCount_ != 2 && shiptypeCount_ != 3) {
    if (members < kFewMembers) {
      tag = kTagFewMembers;
    } else if (members >= kManyMembers && loggedIn * kLoginShareDivisor < members) {
      tag = kTagFewLogins;
    }
  }
  setTag(tag);
  switch (tag) {
    case kTagFewLogins:
      actionLabel_->setText("踢出群成员");
      reasonLabel_->setText("成员登录太少");
      break;
    case kTagFewMembers:
      actionLabel_->setText("邀请群成员");
      reasonLabel_->setText("群成员太少了");
      break;
    default:
      actionLabel_->setText("群活跃度");
      reasonLabel_->setText(GameCommon::fieldText(info, "activeL"));
      break;
  }
}

// These read the labels back, so they report what is currently displayed.
std::string BgallView::pointsText() const { return pointsLabel_->text(); }
std::string BgallView::actionText() const { return actionLabel_->text(); }
std::string BgallView::reasonText() const { return reasonLabel_->text(); }

void BgallView::layoutContent(double width) {
  // The ring stays at the right end; the texts fill what the widening opens on its left.
  aView_->setFrame(ui::Rect::make(width - kCollapsedWidth, 0, kCollapsedWidth, kCollapsedWidth));
  // At the collapsed width the difference is -8, which the max turns into 0, so the texts take no
  // room; 100 points more than that leave 92 for them.
  const double textWidth = std::max(0.0, width - kCollapsedWidth - 8);
  actionLabel_->setFrame(ui::Rect::make(10, 4, textWidth, 18));
  reasonLabel_->setFrame(ui::Rect::make(10, 21, textWidth, 14));
}

// The ball must already be owned by a shared_ptr, because shared_from_this throws otherwise. The
// delegate hears ballWillShow before anything moves and ballDidShow once the animation completes.
void BgallView::showAnim(double width) {
  if (delegate_) delegate_->ballWillShow(*this);
  // A repeated opening raises the counter, so the timer of the earlier one finds a different
  // number and does nothing; only the latest opening's timer can hide the ball.
  const uint64_t opening = ++openings_;
  auto self = std::static_pointer_cast<BgallView>(shared_from_this());
  std::weak_ptr<BgallView> weak = self;
  const ui::Rect frame = this->frame();
  ui::View::animate(
      kAnimationDuration,
      [self, frame, width] {
        // The right edge stays put: a frame from 260 to 300 widened to 140 starts at 300 - 140 =
        // 160.
        self->setFrame(ui::Rect::make(frame.maxX() - width, frame.y(), width, frame.height()));
        self->layoutContent(width);
      },
      [weak, opening](bool) {
        auto ball = weak.lock();
        if (!ball) return;
        if (ball->delegate_) ball->delegate_->ballDidShow(*ball);
        base::Queue::main().after(kAutoHideDelay, [weak, opening] {
          auto later = weak.lock();
          // The width test skips a ball that has already been collapsed by hand, so the delegate
          // does not get a second pair of hide calls.
          if (later && later->openings_ == opening && later->frame().width() > kCollapsedWidth) {
            later->hideAnim(kCollapsedWidth);
          }
        });
      });
}

// The mirror of showAnim, without a timer. It leaves openings_ alone, so hiding to a width above
// kCollapsedWidth does not cancel a pending automatic hide.
void BgallView::hideAnim(double width) {
  if (delegate_) delegate_->ballWillHide(*this);
  auto self = std::static_pointer_cast<BgallView>(shared_from_this());
  std::weak_ptr<BgallView> weak = self;
  const ui::Rect frame = this->frame();
  ui::View::animate(
      kAnimationDuration,
      [self, frame, width] {
        self->setFrame(ui::Rect::make(frame.maxX() - width, frame.y(), width, frame.height()));
        self->layoutContent(width);
      },
      [weak](bool) {
        auto ball = weak.lock();
        if (ball && ball->delegate_) ball->delegate_->ballDidHide(*ball);
      });
}
