/*
 * Draws a round gauge filled with moving water that turns with the device's tilt. setProgress
 * fixes the water line and colour and starts a timer that shifts the wave and asks for a redraw,
 * where drawRect fills the shape from waterPath. Independently a second timer, started by the
 * constructor, reads the device's attitude, smooths it and turns the whole view. Both timers call
 * back through a plain this, so they must be stopped before the gauge goes.
 */
#include "widgets/CCProgressView.h"

#include <cmath>
#include <numbers>
#include <string>

#include "base/Timer.h"
#include "device/MotionManager.h"
#include "ui/DisplayLink.h"
#include "ui/Font.h"
#include "ui/GradientLayer.h"
#include "ui/GraphicsContext.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Label.h"
#include "ui/ShapeLayer.h"

namespace {

// The tilt filter's error estimate, shared by every gauge (main thread only).
float gFilterP = 0.1f;

}  // namespace

void CCProgressView::resetFilterForTesting() { gFilterP = 0.1f; }

CCProgressView::CCProgressView(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, ui::GradientLayer::create(), frame) {
  const double w = frame.width();
  const double h = frame.height();
  const ui::Path circle = ui::Path::arc({w / 2, h / 2}, h / 2, 0, 2 * std::numbers::pi, true);

  circleBG_ = ui::ShapeLayer::create();
  circleBG_->setPath(circle);
  circleBG_->setLineCap(ui::LineCap::Round);
  circleBG_->setFillColor(ui::Color::clear());
  circleBG_->setLineWidth(lineWidth_);
  circleBG_->setStrokeColor(ui::Color::gray());
  circleBG_->setZPosition(-1);
  layer()->addSublayer(circleBG_);

  auto mask = ui::ShapeLayer::create();
  // Clips all drawing to the circle, whose diameter is the frame's height.
  mask->setPath(circle);
  layer()->setMask(mask);

  auto gradient = gradientLayer();
  gradient->setColors({gradientColor(), ui::Color::lightGray()});
  gradient->setLocations({0, 0});
  gradient->setStartPoint({0.5, 1});
  gradient->setEndPoint({0.5, 0});

  titleLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, h, h));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setFont(ui::Font::systemFont(12));
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setCenter({h / 2, h / 2});
  addSubview(titleLabel_);
  titleLabel_->setHidden(false);

  // The untilted position, which motionRefresh turns afresh each time, so that tilts don't add up.
  currentTransform_ = transform();
  startGravity();
}

CCProgressView::~CCProgressView() {
  // The timers call back into the gauge: they end with it.
  if (theTimer_) theTimer_->invalidate();
  if (sTheTimer_) sTheTimer_->invalidate();
  if (motionDisplayLink_) motionDisplayLink_->invalidate();
  if (motionManager_) motionManager_->stopDeviceMotionUpdates();
}

std::shared_ptr<ui::GradientLayer> CCProgressView::gradientLayer() const {
  return std::static_pointer_cast<ui::GradientLayer>(layer());
}

void CCProgressView::setActivePoints(int64_t points) { titleLabel_->setText(std::to_string(points) + "\n活跃"); }

void CCProgressView::setProgress(float progress, bool) {
  a_ = 1.5f;
  b_ = 0;
  jia_ = false;
  // y grows downwards: a progress of 0.3 in a frame 100 high puts the line at 70.
  currentLinePointY_ = static_cast<float>((1 - progress) * frame().height());
  currentWaterColor_ = progress < kLowLevel ? ui::Color::redColor() : highWaterColor();
  if (theTimer_) theTimer_->invalidate();
  // The timer ends with the gauge (see the destructor), so it holds it by address only.
  theTimer_ = base::Timer::scheduled(kWaveInterval, true, [this](base::Timer&) { animateWave(); });
}

void CCProgressView::animateWave() {
  // a_ swings between 1.5 and 1, about 50 ticks each way, while b_ only grows and so moves the
  // wave along.
  if (jia_) {
    a_ += 0.01f;
  } else {
    a_ -= 0.01f;
  }
  if (a_ <= 1) jia_ = true;
  if (a_ >= 1.5f) jia_ = false;
  b_ += 0.1f;
  setNeedsDisplay();
}

ui::Path CCProgressView::waterPath(const ui::Rect& rect) const {
  ui::Path path;
  path.moveTo({0, currentLinePointY_});
  const double width = frame().width();
  for (double x = 0; x <= width; x += 1) {
    // One wave is 80 points long (x / 40 times pi), and each 0.1 added to b_ shifts the phase by
    // about 0.25 radians. The factor 2 * a_ below lets it rise and fall 2 to 3 points around the
    // water line.
    const float phase =
        static_cast<float>(x / 40.0f * std::numbers::pi) + static_cast<float>(b_ * 8.0f / std::numbers::pi);
    const double y = 2 * a_ * std::sin(phase) + currentLinePointY_;
    path.lineTo({x, y});
  }
  // Down to the bottom corners, so the fill covers everything under the wave.
  path.lineTo({rect.width(), rect.height()});
  path.lineTo({0, rect.height()});
  return path;
}

void CCProgressView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  context.setLineWidth(1);
  context.setFillColor(currentWaterColor_);
  context.fillPath(waterPath(rect));
}

void CCProgressView::startGravity() {
  // An active gauge must have both manager and timer, since the code below and stopGravity use
  // them without a check.
  if (!isGravityActive()) {
    motionManager_ = std::make_shared<device::MotionManager>();
    motionManager_->setDeviceMotionUpdateInterval(kMotionInterval);
    motionLastYaw_ = 0;
    // Ends with the gauge (see the destructor).
    sTheTimer_ = base::Timer::scheduled(kMotionInterval, true, [this](base::Timer&) { motionRefresh(); });
  }
  if (motionManager_->isDeviceMotionAvailable()) {
    motionManager_->startDeviceMotionUpdates(device::AttitudeReferenceFrame::XArbitraryZVertical);
  }
}

void CCProgressView::stopGravity() {
  // Read once, before the steps below take the timer and the manager apart.
  const bool wasActive = isGravityActive();
  if (wasActive) {
    if (motionDisplayLink_) motionDisplayLink_->invalidate();
    motionDisplayLink_.reset();
    motionLastYaw_ = 0;
    sTheTimer_->invalidate();
    sTheTimer_.reset();
  }
  if (motionManager_ && motionManager_->isDeviceMotionActive()) motionManager_->stopDeviceMotionUpdates();
  if (wasActive) motionManager_.reset();
}

void CCProgressView::motionRefresh() {
  if (!motionManager_) return;
  const auto motion = motionManager_->deviceMotion();
  if (!motion) return;
  const auto& q = motion->attitudeQuaternion;
  const float measured = static_cast<float>(-std::asin(2 * (q.x * q.z - q.w * q.y)));
  // Zero marks that no reading came yet; starting from the first one avoids a swing up from zero.
  if (motionLastYaw_ == 0) motionLastYaw_ = measured;
  // One step of a scalar Kalman filter, in fixed order: the estimate grows, sets the gain, then
  // shrinks. From 0.1 it goes to 0.2, the gain is 0.2 / 0.3 = 0.667, and 0.067 remains. A last
  // angle of 0.3 and a reading of 0.6 thus give 0.5.
  gFilterP = gFilterP + 0.1f;
  const float gain = gFilterP / (gFilterP + 0.1f);
  const float angle = motionLastYaw_ + (measured - motionLastYaw_) * gain;
  gFilterP = gFilterP * (1 - gain);
  newTransform_ = currentTransform_.rotated(-angle);
  setTransform(newTransform_);
  motionLastYaw_ = angle;
}

void CCProgressView::addSpin(double first, double last, double duration, double repeatCount, int timingMode) {
  // A turn about the z axis, by its angle (a matrix would take the short way round).
  auto spin = ui::KeyframeAnimation::create("transform.rotation.z");
  // 6.26 is just short of a full turn and 3.13 is half of it, so with timingMode 0 the two timing
  // functions speed up the first half and slow down the second.
  spin->setValues({first, 3.13, last});
  spin->setDuration(duration);
  spin->setRepeatCount(static_cast<float>(repeatCount));
  spin->setRemovedOnCompletion(true);
  if (timingMode == 0) spin->setTimingFunctions({ui::TimingFunction::easeIn(), ui::TimingFunction::easeOut()});
  // Under this fixed key a new spin replaces one still running.
  layer()->addAnimation(spin, "transform");
}

void CCProgressView::rotate360WithDurationhide(double duration, double repeatCount, int timingMode) {
  addSpin(0, 6.26, duration, repeatCount, timingMode);
}

void CCProgressView::rotate360WithDurationshow(double duration, double repeatCount, int timingMode) {
  addSpin(6.26, 0, duration, repeatCount, timingMode);
}
