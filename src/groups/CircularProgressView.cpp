/*
 * Draws a ring whose arc follows a repeating timer while a counter climbs in the middle. A press
 * on the button leads to play, which starts the timer; each tick goes through
 * updateProgressCircle, which advances the state, asks for a redraw and at the end reports to the
 * delegate. The label's text is also state, since play reads the counter back from it. The
 * delegate is a raw pointer and must be cleared before its object dies.
 */
#include "groups/CircularProgressView.h"

#include <numbers>

#include "base/NumberText.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "app/MImageCache.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Path.h"

CircularProgressView::CircularProgressView(const ui::Rect& frame, ui::Color backColor, ui::Color progressColor,
                                           double lineWidth, const std::string& inviteImg, std::string backImg)
    : ui::View(frame),
      backColor_(backColor),
      progressColor_(progressColor),
      lineWidth_(lineWidth),
      backImg_(std::move(backImg)) {
  setBackgroundColor(ui::Color::clear());
  centerBtn_ = std::make_shared<ui::Button>(ui::Rect::make(3, 3, frame.width() - 5.5, frame.height() - 5.5));
  centerBtn_->setImage(MImageCache::sharedImageCache().imageFromKey(inviteImg), ui::ControlState::Normal);
  centerBtn_->addTarget([this](ui::Control& sender) { didButtonAction(&sender); }, ui::ControlEvents::TouchUpInside);
  addSubview(centerBtn_);
  numberLabel_ = std::make_shared<ui::Label>(ui::Rect::make(7, 13, frame.width() - 20, frame.height() - 20));
  numberLabel_->setTextColor(ui::Color::whiteColor());
  numberLabel_->setTextAlignment(ui::TextAlignment::Center);
  numberLabel_->setBackgroundColor(ui::Color::clear());
  // The label lies over the button, so it has to let touches through or the middle of the ring
  // could not be pressed.
  numberLabel_->setUserInteractionEnabled(false);
  addSubview(numberLabel_);
}

// The timer's handler holds a raw this, so the timer must be invalidated before the view is gone.
CircularProgressView::~CircularProgressView() { stop(); }

void CircularProgressView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  const ui::Rect box = bounds();
  const ui::Point centre{box.width() / 2, box.height() / 2};
  // A stroke is centred on its path, so half the line width is taken off each side. With width 60
  // and line width 3 the radius is 28.5 and the outer edge lies at 30.
  const double radius = (box.width() - lineWidth_) / 2;
  context.setLineWidth(lineWidth_);
  ui::Path track;
  track.addArc(centre, radius, 0, 2 * std::numbers::pi, true);
  context.setStrokeColor(backColor_);
  context.strokePath(track);
  if (progress_ == 0) return;
  ui::Path arc;
  const double start = -std::numbers::pi / 2;
  // Angle 0 points right, so a quarter turn is subtracted to start at the top. At progress 0.25
  // the arc runs from -π/2 to 0.
  arc.addArc(centre, radius, start, start + 2 * std::numbers::pi * progress_, true);
  context.setStrokeColor(progressColor_);
  context.strokePath(arc);
}

void CircularProgressView::didButtonAction(ui::Control*) {
  centerBtn_->setEnabled(false);
  centerBtn_->setImage(MImageCache::sharedImageCache().imageFromKey(backImg_), ui::ControlState::Normal);
  play();
  if (delegate_) delegate_->startInvite();
}

void CircularProgressView::play() {
  // An empty label means a fresh run. Otherwise the counter resumes from the text and circleNum_
  // is kept: with "37" and 20 ticks done, the next tick shows 38 to 40 and progress 0.21.
  if (numberLabel_->text().empty()) {
    progress_ = 0.00001f;
    manNum_ = 0;
    circleNum_ = 0;
  } else {
    manNum_ = base::integerValue(numberLabel_->text());
  }
  // Without this, a second call would leave the former timer ticking beside the new one.
  if (timer_) timer_->invalidate();
  timer_ = base::Timer::scheduled(kTick, true, [this](base::Timer&) { updateProgressCircle(); });
}

void CircularProgressView::updateProgressCircle() {
  ++circleNum_;
  manNum_ += base::randomInRange(1, 3);
  progress_ = static_cast<float>(circleNum_) / kTicks;
  setNeedsDisplay();
  numberLabel_->setText(std::to_string(manNum_));
  // A fresh run ends on tick 100 with a counter between 100 and 300. The timer is invalidated but
  // kept, so later pause and resume calls fail their validity check and do nothing.
  if (circleNum_ < kTicks) return;
  progress_ = 1;
  if (timer_) timer_->invalidate();
  centerBtn_->setImage(MImageCache::sharedImageCache().imageFromKey(backImg_), ui::ControlState::Normal);
  if (delegate_) delegate_->updateProgressViewWithNum(manNum_, 1);
}

void CircularProgressView::pauseTimer() {
  if (!timer_ || !timer_->isValid()) return;
  timer_->pauseTimer();
  if (delegate_) delegate_->updateProgressViewWithNum(manNum_, progress_);
}

void CircularProgressView::pauseTimer2() {
  if (timer_ && timer_->isValid()) timer_->pauseTimer();
}

void CircularProgressView::resumeTimer() {
  if (timer_ && timer_->isValid()) timer_->resumeTimer();
}

void CircularProgressView::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void CircularProgressView::imageEmpty() {
  if (delegate_) delegate_->imageEmptySoCurrentNum(manNum_, progress_);
}
