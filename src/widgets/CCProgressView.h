#pragma once
// A round gauge that shows a level as wavy water in a circle (red below 20 %, blue from 20 % on),
// a two-line text "<points>\n活跃" in the middle, and a tilt that turns the whole gauge by a
// smoothed angle from the device's attitude. It can spin in and out. Its wave and tilt timers
// end with it.

#include <memory>

#include "ui/Button.h"
#include "ui/Path.h"

namespace base {
class Timer;
}
namespace device {
class MotionManager;
}
namespace ui {
class DisplayLink;
class GradientLayer;
class Label;
class ShapeLayer;
}  // namespace ui

class CCProgressView : public ui::Button {
 public:
  static constexpr double kWaveInterval = 0.05;
  static constexpr double kMotionInterval = 0.1;
  // Below this level the water is red.
  static constexpr double kLowLevel = 0.2;
  static ui::Color highWaterColor() { return ui::Color::rgb255(33, 159, 255); }
  // The gradient's bottom colour.
  static ui::Color gradientColor() { return ui::Color::rgb255(86, 202, 139); }

  explicit CCProgressView(const ui::Rect& frame);
  ~CCProgressView() override;

  const std::shared_ptr<device::MotionManager>& motionManager() const { return motionManager_; }
  void setMotionManager(std::shared_ptr<device::MotionManager> manager) { motionManager_ = std::move(manager); }
  const std::shared_ptr<ui::DisplayLink>& motionDisplayLink() const { return motionDisplayLink_; }
  void setMotionDisplayLink(std::shared_ptr<ui::DisplayLink> link) { motionDisplayLink_ = std::move(link); }
  float motionLastYaw() const { return motionLastYaw_; }
  void setMotionLastYaw(float yaw) { motionLastYaw_ = yaw; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  const std::shared_ptr<ui::ShapeLayer>& circleBG() const { return circleBG_; }
  // The view's own layer.
  std::shared_ptr<ui::GradientLayer> gradientLayer() const;
  const std::shared_ptr<base::Timer>& theTimer() const { return theTimer_; }
  const std::shared_ptr<base::Timer>& sTheTimer() const { return sTheTimer_; }

  const std::shared_ptr<ui::Label>& textLabel() const { return titleLabel_; }
  float currentLinePointY() const { return currentLinePointY_; }
  ui::Color currentWaterColor() const { return currentWaterColor_; }
  float waveHeight() const { return a_; }
  float wavePhase() const { return b_; }
  ui::AffineTransform currentTransform() const { return currentTransform_; }
  ui::AffineTransform newTransform() const { return newTransform_; }

  // "<n>\n活跃".
  void setActivePoints(int64_t points);
  // Level 0 … 1: the water line, its colour, and a fresh wave. `animated` is not used.
  void setProgress(float progress, bool animated);
  // One wave step (the wave timer's tick).
  void animateWave();
  // The water's outline for a drawing rectangle.
  ui::Path waterPath(const ui::Rect& rect) const;

  bool isGravityActive() const { return sTheTimer_ != nullptr; }
  void startGravity();
  void stopGravity();
  // The tilt timer's tick: one filtered step towards the device's angle.
  void motionRefresh();

  // Spins through the rotations 0, 3.13 and 6.26 (hide) or back (show); timing mode 0 eases in
  // and out, any other runs at even speed.
  void rotate360WithDurationhide(double duration, double repeatCount, int timingMode);
  void rotate360WithDurationhide(double duration, int timingMode) {
    rotate360WithDurationhide(duration, 1, timingMode);
  }
  void rotate360WithDurationhide(double duration) { rotate360WithDurationhide(duration, 1, 0); }
  void rotate360WithDurationshow(double duration, double repeatCount, int timingMode);
  void rotate360WithDurationshow(double duration, int timingMode) {
    rotate360WithDurationshow(duration, 1, timingMode);
  }
  void rotate360WithDurationshow(double duration) { rotate360WithDurationshow(duration, 1, 0); }

  // The tilt filter's estimate, shared by every gauge; for tests.
  static void resetFilterForTesting();

 protected:
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  void addSpin(double first, double last, double duration, double repeatCount, int timingMode);

  std::shared_ptr<device::MotionManager> motionManager_;
  std::shared_ptr<ui::DisplayLink> motionDisplayLink_;
  float motionLastYaw_ = 0;
  double lineWidth_ = 0;
  std::shared_ptr<ui::ShapeLayer> circleBG_;
  std::shared_ptr<base::Timer> theTimer_;
  std::shared_ptr<base::Timer> sTheTimer_;
  std::shared_ptr<ui::Label> titleLabel_;
  float currentLinePointY_ = 1;
  ui::Color currentWaterColor_ = ui::Color::redColor();
  float a_ = 1.5f;
  float b_ = 0;
  bool jia_ = false;
  ui::AffineTransform currentTransform_;
  ui::AffineTransform newTransform_;
};
