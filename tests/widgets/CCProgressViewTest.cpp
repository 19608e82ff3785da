/*
 * Checks a round water gauge: how its layers are built, how the level sets the water line and
 * colour, how the wave moves, how the gauge turns with the device, and how it spins. One timer
 * drives the wave every 0.05 s and another reads the attitude every 0.1 s, both moved by the test
 * clock. The motion feed and the filter are shared beyond a single gauge, so each test first makes
 * a MotionStage, and only then the gauge, which starts following motion when it is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "base/Clock.h"
#include "base/Timer.h"
#include "device/MotionManager.h"
#include "support/TestEnvironment.h"
#include "ui/GradientLayer.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Label.h"
#include "ui/ShapeLayer.h"
#include "widgets/CCProgressView.h"

namespace cc_progress_view_test {

namespace {

using ui::Rect;

// Device motion as the test says; put back afterwards.
struct MotionStage {
  // Clears samples and filter values left by earlier tests; the filter remembers its last state,
  // so a leftover would change the first angle a new gauge takes.
  explicit MotionStage(bool available) {
    device::MotionFeed::shared().resetForTesting();
    device::MotionFeed::shared().setAvailableForTesting(available);
    CCProgressView::resetFilterForTesting();
  }
  ~MotionStage() {
    device::MotionFeed::shared().resetForTesting();
    CCProgressView::resetFilterForTesting();
  }
};

TEST(CCProgressViewTest, BuiltOnAGradientLayerClippedToTheCircle) {
  MotionStage motion(false);
  auto gauge = std::make_shared<CCProgressView>(Rect::make(10, 10, 100, 100));
  // The view's own layer is the gradient layer.
  auto gradient = std::dynamic_pointer_cast<ui::GradientLayer>(gauge->layer());
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gauge->gradientLayer(), gradient);
  EXPECT_EQ(gradient->colors(), (std::vector<ui::Color>{ui::Color::rgb255(86, 202, 139), ui::Color::lightGray()}));
  EXPECT_EQ(gradient->locations(), (std::vector<double>{0, 0}));
  // The gradient runs from the bottom edge up to the top.
  EXPECT_EQ(gradient->startPoint(), (ui::Point{0.5, 1}));
  EXPECT_EQ(gradient->endPoint(), (ui::Point{0.5, 0}));
  EXPECT_EQ(gradient->delegate(), gauge.get());

  auto mask = std::dynamic_pointer_cast<ui::ShapeLayer>(gradient->mask());
  ASSERT_TRUE(mask);
  EXPECT_TRUE(mask->path().containsPoint({50, 50}));
  EXPECT_TRUE(mask->path().containsPoint({50, 2}));
  // The circle has a radius of 50 around 50, 50. The point 5, 5 lies about 63.6 from the centre,
  // inside the square but outside the circle.
  EXPECT_FALSE(mask->path().containsPoint({5, 5}));
  const auto& outline = gauge->circleBG();
  EXPECT_EQ(outline->superlayer(), gradient.get());
  // Below zero, so the outline is drawn behind sibling layers at the default depth.
  EXPECT_EQ(outline->zPosition(), -1);
  EXPECT_EQ(outline->lineWidth(), 0);
  EXPECT_TRUE(outline->fillColor().isClear());
  EXPECT_EQ(outline->lineCap(), ui::LineCap::Round);

  EXPECT_EQ(gauge->textLabel()->frame(), Rect::make(0, 0, 100, 100));
  EXPECT_EQ(gauge->textLabel()->numberOfLines(), 0);
  EXPECT_EQ(gauge->textLabel()->textColor(), ui::Color::whiteColor());
  EXPECT_EQ(gauge->currentLinePointY(), 1);
  gauge->setActivePoints(35);
  EXPECT_EQ(gauge->textLabel()->text(), "35\n活跃");
}

TEST(CCProgressViewTest, LevelSetsLineAndColourAndRestartsTheWave) {
  MotionStage motion(false);
  auto gauge = std::make_shared<CCProgressView>(Rect::make(0, 0, 100, 100));
  struct Case {
    float level;
    float line;
    ui::Color color;
  } const cases[] = {{0.1f, 90, ui::Color::redColor()},
                     {0.2f, 80, ui::Color::rgb255(33, 159, 255)},
                     {1, 0, ui::Color::rgb255(33, 159, 255)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    gauge->setProgress(c.level, true);
    EXPECT_NEAR(gauge->currentLinePointY(), c.line, 1e-4);
    EXPECT_EQ(gauge->currentWaterColor(), c.color);
    // Each new level starts the wave over from its full height and phase zero.
    EXPECT_EQ(gauge->waveHeight(), 1.5f);
    EXPECT_EQ(gauge->wavePhase(), 0);
  }
  // The wave: 0.05 s steps, the height falling to 1 and rising again, the phase by 0.1.
  auto timer = gauge->theTimer();
  gauge->setProgress(0.5f, false);
  // A new level also brings a new timer; the old one must stop, or two would push the same wave.
  EXPECT_FALSE(timer->isValid());
  // Clears the pending redraw, so that the flag seen after the tick can only come from the tick
  // itself.
  gauge->layer()->displayIfNeeded();
  test::clock().advance(0.05);
  EXPECT_NEAR(gauge->waveHeight(), 1.49, 1e-5);
  EXPECT_NEAR(gauge->wavePhase(), 0.1, 1e-5);
  EXPECT_TRUE(gauge->layer()->needsDisplay());
  test::clock().advance(0.05 * 49);
  // 50 ticks in all, each taking off 0.01, bring 1.5 down to 1.0, where the direction turns.
  EXPECT_NEAR(gauge->waveHeight(), 1.0, 1e-4);
  test::clock().advance(0.05 * 3);
  EXPECT_GT(gauge->waveHeight(), 1.0);

  // The water follows the wave around the line and closes along the bottom.
  const auto path = gauge->waterPath(gauge->bounds());
  // At level 0.5 the line is at y = 50. The points at 44 and 54 lie far enough from it that the
  // wave's small swing cannot change the answer.
  EXPECT_TRUE(path.containsPoint({50, 90}));
  EXPECT_FALSE(path.containsPoint({50, 44}));
  EXPECT_TRUE(path.containsPoint({50, 54}));

  // The timers end with the gauge and do not keep it.
  std::weak_ptr<CCProgressView> weak = gauge;
  // Holding both timers lets the test ask about them after the gauge is gone.
  auto wave = gauge->theTimer();
  auto tilt = gauge->sTheTimer();
  gauge.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(wave->isValid());
  EXPECT_FALSE(tilt->isValid());
  // Many ticks' worth of time; a timer still running would reach into the destroyed gauge.
  test::clock().advance(1);
}

TEST(CCProgressViewTest, WithoutDeviceMotionTheGaugeStaysUnturned) {
  MotionStage motion(false);
  auto gauge = std::make_shared<CCProgressView>(Rect::make(0, 0, 100, 100));
  // Following motion counts as active even when the device offers none; only the manager's updates
  // stay off.
  EXPECT_TRUE(gauge->isGravityActive());
  ASSERT_TRUE(gauge->motionManager());
  EXPECT_EQ(gauge->motionManager()->deviceMotionUpdateInterval(), 0.1);
  EXPECT_FALSE(gauge->motionManager()->isDeviceMotionActive());
  // A tilted sample is on offer, yet nothing may turn because the manager is not receiving.
  device::MotionFeed::shared().feed({0, 0.3, 0, 0.95});
  test::clock().advance(1);
  EXPECT_TRUE(gauge->transform().isIdentity());
  EXPECT_EQ(gauge->motionLastYaw(), 0);

  // A second start makes no second manager or timer; a stop ends both.
  auto manager = gauge->motionManager();
  auto timer = gauge->sTheTimer();
  gauge->startGravity();
  EXPECT_EQ(gauge->motionManager(), manager);
  EXPECT_EQ(gauge->sTheTimer(), timer);
  gauge->stopGravity();
  EXPECT_FALSE(gauge->isGravityActive());
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(gauge->motionManager(), nullptr);
  // Stopping twice must do no harm.
  gauge->stopGravity();
}

TEST(CCProgressViewTest, TiltFollowsTheAttitudeThroughTheFilter) {
  MotionStage motion(true);
  auto gauge = std::make_shared<CCProgressView>(Rect::make(0, 0, 100, 100));
  ASSERT_TRUE(gauge->motionManager()->isDeviceMotionActive());
  EXPECT_EQ(gauge->motionManager()->attitudeReferenceFrame(), device::AttitudeReferenceFrame::XArbitraryZVertical);
  // No sample yet: nothing turns.
  test::clock().advance(0.1);
  EXPECT_TRUE(gauge->transform().isIdentity());

  // Pitch of 0.5 rad about y: m = -asin(2 (0 - w y)) = 0.5.
  const double half = 0.25;
  // A quaternion holds the sine and cosine of half the angle, so 0.25 here stands for a turn of
  // 0.5: asin(2 sin 0.25 cos 0.25) = 0.5.
  device::MotionFeed::shared().feed({0, std::sin(half), 0, std::cos(half)});
  test::clock().advance(0.1);
  // The first sample sets the angle outright.
  EXPECT_NEAR(gauge->motionLastYaw(), 0.5, 1e-5);
  EXPECT_NEAR(gauge->transform().a, std::cos(0.5), 1e-5);
  // The view turns against the tilt, hence the minus sign.
  EXPECT_NEAR(gauge->transform().b, std::sin(-0.5), 1e-5);
  EXPECT_EQ(gauge->newTransform(), gauge->transform());

  // Then the filter moves part way each tick: P + 0.1, K = P / (P + 0.1), P (1 - K).
  device::MotionFeed::shared().feed({0, 0, 0, 1});
  // What the first sample left in P: 0.2 after the added 0.1, times 1 - 0.2 / 0.3, about 0.067.
  double p = 0.2 * (1 - 0.2 / 0.3);
  double expected = 0.5;
  for (int tick = 0; tick < 3; ++tick) {
    p += 0.1;
    const double k = p / (p + 0.1);
    // The target is now 0, so each tick takes off the share K. On the first, P is about 0.167 and
    // K 0.625, and the angle drops from 0.5 to 0.1875.
    expected -= expected * k;
    p *= 1 - k;
    test::clock().advance(0.1);
    EXPECT_NEAR(gauge->motionLastYaw(), expected, 1e-5);
  }
  EXPECT_NEAR(gauge->transform().b, std::sin(-expected), 1e-5);
  gauge->stopGravity();
  EXPECT_EQ(gauge->motionLastYaw(), 0);
}

TEST(CCProgressViewTest, SpinsThroughTwoLegsEasedOrEven) {
  MotionStage motion(false);
  auto gauge = std::make_shared<CCProgressView>(Rect::make(0, 0, 100, 100));
  gauge->rotate360WithDurationshow(0.5);
  auto spin = std::dynamic_pointer_cast<ui::KeyframeAnimation>(gauge->layer()->animationForKey("transform"));
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->keyPath(), "transform.rotation.z");
  // Just under a full turn, by way of its half, ending at 0 where the gauge rests.
  EXPECT_EQ(spin->values(), (std::vector<ui::LayerValue>{6.26, 3.13, 0.0}));
  EXPECT_EQ(spin->duration(), 0.5);
  EXPECT_EQ(spin->repeatCount(), 1);
  // One timing function for each leg: speeding up to the half turn, then slowing down.
  EXPECT_EQ(spin->timingFunctions(),
            (std::vector<ui::TimingFunction>{ui::TimingFunction::easeIn(), ui::TimingFunction::easeOut()}));
  test::clock().advance(0.51);
  EXPECT_EQ(gauge->layer()->animationForKey("transform"), nullptr);

  gauge->rotate360WithDurationhide(0.5, 1);
  spin = std::dynamic_pointer_cast<ui::KeyframeAnimation>(gauge->layer()->animationForKey("transform"));
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->values(), (std::vector<ui::LayerValue>{0.0, 3.13, 6.26}));
  EXPECT_TRUE(spin->timingFunctions().empty());
  test::clock().advance(0.125);
  // Each leg lasts 0.25 s, so 0.125 s is halfway through the first. Without easing that is exactly
  // half of 3.13; an eased leg would be elsewhere.
  EXPECT_NEAR(std::get<double>(gauge->layer()->presentationValueForKey("transform.rotation.z")), 3.13 / 2, 1e-3);
  test::clock().advance(0.4);
}

}  // namespace

}  // namespace cc_progress_view_test
