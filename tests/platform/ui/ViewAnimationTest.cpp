/*
 * Checks view animation blocks by moving a test clock by hand. A block sets the model values at
 * once, while the value on screen is read from the layer's presentation layer, so the tests
 * compare the two at chosen moments. Completions are collected in local variables and arrive when
 * the clock is advanced, even by zero. Time moves in relative steps, and a check of the shown
 * value is made between steps, which is why the order of the advances matters.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/View.h"

namespace view_animation_test {

namespace {

using ui::Rect;
using ui::View;
using ui::ViewAnimationOptions;

// Reads what is on screen now. view.alpha() would not do here, since it already holds the target
// value while the animation is still running.
double shownAlpha(const View& view) { return view.layer()->presentationLayer()->opacity(); }
ui::Point shownPosition(const View& view) { return view.layer()->presentationLayer()->position(); }

TEST(ViewAnimationTest, BlockAnimatesFromTheShownValueAlongItsCurveAndCompletes) {
  // The view starts at alpha 1 with its centre at (50, 50), so the block below fades by 1 and
  // slides x by 200 points.
  auto view = std::make_shared<View>(Rect::make(0, 0, 100, 100));
  std::vector<bool> completions;
  View::animate(1.0, 0, ViewAnimationOptions::CurveEaseInOut, [&] {
    view->setAlpha(0);
    view->setCenter({250, 50});
  }, [&](bool finished) { completions.push_back(finished); });
  // The model takes the new values at once.
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(view->center(), (ui::Point{250, 50}));

  test::clock().advance(0.25);
  // Ease-in-out is slow at the start: less than a quarter of the way after a quarter.
  EXPECT_GT(shownAlpha(*view), 0.75);
  // A linear slide would be at 50 + 200 * 0.25 = 100 after a quarter of the time; the slow start
  // must leave x short of that.
  EXPECT_LT(shownPosition(*view).x, 50 + 200 * 0.25);
  test::clock().advance(0.25);
  // And symmetric: half way at half time.
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-3);
  // Half of the 200 points added to 50 gives 150. The tolerance of 0.2 is a thousandth of the
  // distance, the same share as for alpha.
  EXPECT_NEAR(shownPosition(*view).x, 150, 0.2);
  EXPECT_TRUE(completions.empty());

  // The steps now add up to 0.25 + 0.25 + 0.5 = 1.0, the full duration, so the completion must
  // have run exactly once.
  test::clock().advance(0.5);
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_EQ(shownAlpha(*view), 0);
}

TEST(ViewAnimationTest, CurvesDelayAndInterruption) {
  {
    SCOPED_TRACE("linear");
    auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    View::animate(1.0, 0, ViewAnimationOptions::CurveLinear, [&] { view->setAlpha(0); });
    test::clock().advance(0.25);
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-3);
    // Carries the clock to 1.25, past the one-second duration, so this fade has ended before the
    // next case begins.
    test::clock().advance(1);
  }
  {
    SCOPED_TRACE("ease in lags, ease out leads");
    auto in = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    auto out = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    View::animate(1.0, 0, ViewAnimationOptions::CurveEaseIn, [&] { in->setAlpha(0); });
    View::animate(1.0, 0, ViewAnimationOptions::CurveEaseOut, [&] { out->setAlpha(0); });
    test::clock().advance(0.5);
    // Alpha falls from 1 to 0, so the curve that lags still shows more than 0.5 at half time and
    // the one that leads shows less.
    EXPECT_GT(shownAlpha(*in), 0.5);
    EXPECT_LT(shownAlpha(*out), 0.5);
    test::clock().advance(1);
  }
  {
    SCOPED_TRACE("a delay holds the start value");
    auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    std::optional<bool> finished;
    View::animate(1.0, 0.5, ViewAnimationOptions::CurveLinear, [&] { view->setAlpha(0); },
                  [&](bool f) { finished = f; });
    test::clock().advance(0.4);
    EXPECT_NEAR(shownAlpha(*view), 1, 1e-9);
    // The clock is now 1.0 after the start: 0.5 of delay and 0.5 of a one-second linear fade,
    // hence alpha 0.5.
    test::clock().advance(0.6);
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-3);
    // This tests that the optional is empty, meaning the completion has not run. An optional
    // holding false would convert to true and fail here.
    EXPECT_FALSE(finished);
    test::clock().advance(0.5);
    EXPECT_EQ(finished, true);
  }
  {
    SCOPED_TRACE("a second block replaces the first from where it was");
    auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
    std::vector<bool> first, second;
    View::animate(1.0, 0, ViewAnimationOptions::CurveLinear, [&] { view->setAlpha(0); },
                  [&](bool f) { first.push_back(f); });
    test::clock().advance(0.5);
    // At this point the model is already 0 but 0.5 is shown. Starting from the shown value, the
    // fade to 1 covers 0.5 in a second and reaches 0.75 half way; starting from the model it would
    // reach only 0.5.
    View::animate(1.0, 0, ViewAnimationOptions::CurveLinear | ViewAnimationOptions::BeginFromCurrentState,
                  [&] { view->setAlpha(1); }, [&](bool f) { second.push_back(f); });
    // Advancing by zero moves no time but lets the completion of the interrupted block arrive,
    // with false because it was cut short.
    test::clock().advance(0);
    EXPECT_EQ(first, std::vector<bool>{false});
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-3);
    test::clock().advance(0.5);
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-3);
    test::clock().advance(0.5);
    EXPECT_EQ(second, std::vector<bool>{true});
  }
}

TEST(ViewAnimationTest, WithoutAnimationChangesAtOnceAndStillCompletes) {
  auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
  std::vector<bool> completions;
  View::animate(1.0, [&] {
    // The inner call wins over the animating block around it, so 0.2 is shown without any clock
    // step.
    View::performWithoutAnimation([&] { view->setAlpha(0.2); });
  }, [&](bool f) { completions.push_back(f); });
  EXPECT_EQ(shownAlpha(*view), 0.2);
  View::setAnimationsEnabled(false);
  View::animate(1.0, [&] { view->setAlpha(0.7); }, [&](bool f) { completions.push_back(f); });
  // The switch is static, shared by all views, so it has to be turned on again or later animations
  // would jump to their targets too.
  View::setAnimationsEnabled(true);
  EXPECT_EQ(shownAlpha(*view), 0.7);
  // Changes outside any block never animate: the view turns its layer's implicit animations off.
  view->setAlpha(0.1);
  EXPECT_EQ(shownAlpha(*view), 0.1);
  // Even with nothing to animate, completions are not run inside animate(); both wait for the next
  // clock step and then report true.
  EXPECT_TRUE(completions.empty());
  test::clock().advance(0);
  EXPECT_EQ(completions, (std::vector<bool>{true, true}));
}

TEST(ViewAnimationTest, AnimatedViewsIgnoreTouchesUnlessAllowed) {
  auto root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  auto moving = std::make_shared<View>(Rect::make(0, 0, 100, 100));
  root->addSubview(moving);
  View::animate(1.0, [&] { moving->setAlpha(0.5); });
  // The point lies inside both views. While the subview is animating it is passed over and the
  // root behind it takes the touch.
  EXPECT_EQ(root->hitTest({50, 50}, nullptr), root.get());
  test::clock().advance(1.0);
  EXPECT_EQ(root->hitTest({50, 50}, nullptr), moving.get());

  View::animate(1.0, 0, ViewAnimationOptions::AllowUserInteraction, [&] { moving->setAlpha(1); });
  EXPECT_EQ(root->hitTest({50, 50}, nullptr), moving.get());
  test::clock().advance(1.0);
}

TEST(ViewAnimationTest, RepeatingAutoreversedBlockNeverCompletes) {
  auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
  bool completed = false;
  View::animate(0.5, 0,
                ViewAnimationOptions::CurveLinear | ViewAnimationOptions::Repeat |
                    ViewAnimationOptions::Autoreverse | ViewAnimationOptions::AllowUserInteraction,
                [&] { view->setAlpha(0); }, [&](bool) { completed = true; });
  // One cycle is 0.5 out and 0.5 back. At 0.75 the way back is half done, so alpha has climbed
  // from 0 to 0.5.
  test::clock().advance(0.75);  // half way back
  EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-3);
  test::clock().advance(10);
  EXPECT_FALSE(completed);
  // Removing the animations is what ends an endless repeat. The completion writes to a local by
  // reference, so it has to arrive before the test returns.
  view->layer()->removeAllAnimations();
  test::clock().advance(0);
  EXPECT_TRUE(completed);
}

TEST(ViewAnimationTest, RemovingTheLayersAnimationsEndsAFrameAnimationAtItsTarget) {
  auto view = std::make_shared<View>(Rect::make(0, 0, 10, 10));
  std::vector<bool> completions;
  View::animate(0.5, 0, ViewAnimationOptions::None, [&] { view->setFrame(Rect::make(100, 40, 10, 10)); },
                [&](bool finished) { completions.push_back(finished); });
  test::clock().advance(0.1);
  // The centre travels from (5, 5) to (105, 45), the middle of the target frame. A fifth of the
  // duration has passed, so x must still be below 100.
  EXPECT_LT(shownPosition(*view).x, 100) << "still sliding";
  ASSERT_FALSE(view->layer()->animationKeys().empty());

  view->layer()->removeAllAnimations();
  EXPECT_TRUE(view->layer()->animationKeys().empty());
  EXPECT_EQ(shownPosition(*view), (ui::Point{105, 45})) << "shown at the frame's target at once";
  // The completion comes with this clock step, not with the removal itself, and the shown position
  // must not move again as time passes the original end.
  test::clock().advance(1);
  EXPECT_EQ(completions, std::vector<bool>{false}) << "the block ends unfinished";
  EXPECT_EQ(shownPosition(*view), (ui::Point{105, 45}));
}

}  // namespace

}  // namespace view_animation_test
