/*
 * Checks the layer animations against exact times on a test clock: timing curves, basic and
 * keyframe interpolation, repeats, fill modes, groups and the calls a delegate gets. A test adds
 * an animation to the fixture's layer, then either advances the clock or moves the begin time into
 * the past, and reads the value shown through presentationValueForKey. The model value stays as it
 * was, so it shows again when an animation has been removed. The layer works with its own copy of
 * an animation, and later changes must be made to the copy that animationForKey returns.
 */
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"
#include "ui/KeyframeAnimation.h"
#include "ui/Layer.h"
#include "ui/TimingFunction.h"
#include "ui/Transaction.h"

namespace animation_test {

namespace {

using ui::LayerValue;

// std::get throws if the key's value is of another kind, so this is for keys with a single number
// such as opacity or position.x.
double shownDouble(const ui::Layer& layer, const std::string& key) {
  return std::get<double>(layer.presentationValueForKey(key));
}

// Records what an animation delegate hears, with the clock's time.
class RecordingDelegate : public ui::AnimationDelegate {
 public:
  // One call as it was heard. The time is the clock's during the call, which lets a test tell when
  // the delegate was told from when the test looked.
  struct Event {
    std::string what;
    double time = 0;
    const ui::Animation* animation = nullptr;  // not held: the animation holds its delegate
  };
  void animationDidStart(const std::shared_ptr<ui::Animation>& animation) override {
    events.push_back({"start", base::now(), animation.get()});
  }
  void animationDidStop(const std::shared_ptr<ui::Animation>& animation, bool finished) override {
    events.push_back({finished ? "stop finished" : "stop interrupted", base::now(), animation.get()});
  }
  // Leaves out times and pointers, so that a whole sequence can be compared with a plain list of
  // names.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.what);
    return out;
  }
  std::vector<Event> events;
};

// A layer whose changes never animate implicitly, so that only the test's animations run.
class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Transaction::begin();
    // Holds for the changes made before the commit, so the starting values are set without
    // animations of their own.
    ui::Transaction::setDisableActions(true);
    layer = ui::Layer::create();
    layer->setBounds(ui::Rect::make(0, 0, 100, 50));
    layer->setPosition({100, 100});
    layer->setOpacity(0.2);
    ui::Transaction::commit();
    // Taken after the layer is ready; advanceTo and the expected event times are measured from
    // here.
    start = base::now();
  }

  // The argument is a point in time after start, not a step: advanceTo(0.125) followed by
  // advanceTo(0.25) moves the clock by 0.125 each time. Within a test the times have to rise.
  void advanceTo(double secondsFromStart) { test::clock().advance(start + secondsFromStart - base::now()); }

  std::shared_ptr<ui::Layer> layer;
  double start = 0;
};

TEST(TimingFunctionTest, NamedCurvesMatchTheirKnownValues) {
  struct Case {
    const char* name;
    ui::TimingFunction function;
    double x;
    double expected;
  };
  // The symmetry case takes its expected value from the curve itself, f(0.25) = 1 - f(0.75). In
  // the case "ends" the control points lie outside 0 to 1 in y, yet the curve must finish at
  // exactly 1. An x of -2 is treated as 0.
  const std::vector<Case> cases = {
      {"linear", ui::TimingFunction::linear(), 0.3, 0.3},
      {"easeInEaseOut middle", ui::TimingFunction::easeInEaseOut(), 0.5, 0.5},
      {"easeInEaseOut is symmetric", ui::TimingFunction::easeInEaseOut(), 0.25,
       1 - ui::TimingFunction::easeInEaseOut().evaluate(0.75)},
      {"easeIn", ui::TimingFunction::easeIn(), 0.5, 0.315356},
      {"easeOut", ui::TimingFunction::easeOut(), 0.5, 0.684644},
      {"default", ui::TimingFunction::defaultCurve(), 0.5, 0.802403},
      {"ends", ui::TimingFunction(0.7, -0.4, 0.3, 1.4), 1, 1},
      {"clamped below", ui::TimingFunction::easeIn(), -2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.function.evaluate(c.x), c.expected, 1e-5);
  }
}

TEST(TimingFunctionTest, CustomCurveSolvesForTimeNotForTheParameter) {
  // A curve whose x runs very unevenly in its parameter: reading y at the parameter equal to
  // the time fraction would be far off.
  const ui::TimingFunction curve(0.9, 0.1, 1, 0.2);
  // One coordinate of a cubic Bézier curve that starts at 0 and ends at 1, so the term of the
  // first point drops out and the last is s cubed. With 0.9 and 1 it gives x, with 0.1 and 0.2 it
  // gives y.
  auto bezier = [](double p1, double p2, double s) {
    return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s;
  };
  for (double x : {0.1, 0.5, 0.9, 0.99}) {
    SCOPED_TRACE(x);
    // The parameter whose x is closest, by dense search.
    double best = 0;
    // Tries the parameter in steps of 0.00001, a slow but independent way to the answer that
    // evaluate() must match.
    for (int i = 0; i <= 100000; ++i) {
      const double s = i / 100000.0;
      if (std::fabs(bezier(0.9, 1, s) - x) < std::fabs(bezier(0.9, 1, best) - x)) best = s;
    }
    EXPECT_NEAR(curve.evaluate(x), bezier(0.1, 0.2, best), 1e-4);
    // Makes sure the case can tell right from wrong: taking x for the parameter would be off by
    // more than 0.001, ten times the tolerance allowed above.
    EXPECT_GT(std::fabs(bezier(0.1, 0.2, x) - bezier(0.1, 0.2, best)), 1e-3);
  }
}

TEST_F(AnimationTest, EaseInEaseOutHalfSecondShowsItsValuesThenEnds) {
  struct Case {
    const char* name;
    bool keepAtEnd;  // fill forwards, not removed
    double shownAfterEnd;
    bool presentAfterEnd;
  };
  const std::vector<Case> cases = {
      {"removed on completion", false, 0.2, false},
      {"fills forwards", true, 1.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    layer->removeAllAnimations();
    test::clock().advance(0);
    // The clock has moved on by a second in the previous pass, so the origin for advanceTo is set
    // anew.
    start = base::now();
    auto fade = ui::BasicAnimation::create("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(0.5);
    fade->setTimingFunction(ui::TimingFunction::easeInEaseOut());
    if (c.keepAtEnd) {
      fade->setFillMode(ui::FillMode::Forwards);
      fade->setRemovedOnCompletion(false);
    }
    layer->addAnimation(fade, "fade");

    // The animation's first value shows at once, in place of the model's 0.2.
    EXPECT_DOUBLE_EQ(shownDouble(*layer, "opacity"), 0.0);
    // 0.125 s of 0.5 s is a quarter of the way in time, so the curve is evaluated at 0.25.
    advanceTo(0.125);
    EXPECT_NEAR(shownDouble(*layer, "opacity"), ui::TimingFunction::easeInEaseOut().evaluate(0.25), 1e-6);
    EXPECT_LT(shownDouble(*layer, "opacity"), 0.25);  // eases in
    advanceTo(0.25);
    EXPECT_NEAR(shownDouble(*layer, "opacity"), 0.5, 1e-6);
    // Half a second past the end: the removed animation lets the model's 0.2 through, the one that
    // fills forwards keeps showing 1.
    advanceTo(1.0);
    EXPECT_DOUBLE_EQ(shownDouble(*layer, "opacity"), c.shownAfterEnd);
    EXPECT_EQ(layer->animationForKey("fade") != nullptr, c.presentAfterEnd);
    // The model value never changed.
    EXPECT_DOUBLE_EQ(layer->opacity(), 0.2);
  }
}

TEST_F(AnimationTest, KeyPathsInterpolateTheirKindOfValue) {
  layer->setBackgroundColor(ui::Color::blueColor());
  struct Case {
    std::string keyPath;
    LayerValue from;
    LayerValue to;
    LayerValue halfway;
  };
  // Points and colours blend part by part. Opaque red to transparent blue gives half of each and
  // an alpha of 0.5.
  const std::vector<Case> cases = {
      {"position", ui::Point{0, 0}, ui::Point{100, 40}, ui::Point{50, 20}},
      {"position.x", 10.0, 30.0, 20.0},
      {"bounds.size.width", 100.0, 200.0, 150.0},
      {"backgroundColor", ui::Color::redColor(), ui::Color::rgb(0, 0, 1, 0), ui::Color::rgb(0.5, 0, 0.5, 0.5)},
      {"transform.rotation.z", 0.0, std::numbers::pi, std::numbers::pi / 2},
      {"transform.scale", 1.0, 3.0, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyPath);
    auto animation = ui::BasicAnimation::create(c.keyPath);
    animation->setFromValue(c.from);
    animation->setToValue(c.to);
    animation->setDuration(1);
    // A begin time half a second back puts the one-second animation at its middle without moving
    // the clock.
    animation->setBeginTime(base::now() - 0.5);
    layer->addAnimation(animation, "a");
    const LayerValue shown = layer->presentationValueForKey(c.keyPath);
    // Numbers get a tolerance for the rounding in the time arithmetic; the other kinds are
    // compared as whole values.
    if (const double* d = std::get_if<double>(&c.halfway)) {
      EXPECT_NEAR(std::get<double>(shown), *d, 1e-6);
    } else {
      EXPECT_EQ(shown, c.halfway);
    }
    layer->removeAnimation("a");
  }
}

TEST_F(AnimationTest, MissingEndsComeFromTheLayerAndByValues) {
  // The model's position.x is 100.
  struct Case {
    const char* name;
    // Empty braces leave that end unset, and the layer has to work it out from the other two or
    // from the model.
    LayerValue from, to, by;
    double atStart;
    double halfway;
  };
  // With by and to, the start is 50 - 20 = 30 and the middle 40. With by alone it runs from the
  // model's 100 to 140, so the middle is 120.
  const std::vector<Case> cases = {
      {"from and to", 0.0, 50.0, {}, 0, 25},
      {"from and by", 10.0, {}, 20.0, 10, 20},
      {"by and to", {}, 50.0, 20.0, 30, 40},
      {"to only starts at the model", {}, 200.0, {}, 100, 150},
      {"from only ends at the model", 0.0, {}, {}, 0, 50},
      {"by only adds to the model", {}, {}, 40.0, 100, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto animation = ui::BasicAnimation::create("position.x");
    animation->setFromValue(c.from);
    animation->setToValue(c.to);
    animation->setByValue(c.by);
    animation->setDuration(1);
    animation->setBeginTime(base::now());
    layer->addAnimation(animation, "move");
    EXPECT_DOUBLE_EQ(shownDouble(*layer, "position.x"), c.atStart);
    // Changed on the layer's copy, because the object made above no longer drives what is shown.
    layer->animationForKey("move")->setBeginTime(base::now() - 0.5);
    EXPECT_DOUBLE_EQ(shownDouble(*layer, "position.x"), c.halfway);
    layer->removeAnimation("move");
  }
}

TEST_F(AnimationTest, KeyframesHitTheirValuesAtKeyTimesAndBlendBetween) {
  struct Case {
    const char* name;
    ui::CalculationMode mode;
    std::vector<double> keyTimes;
    std::vector<std::pair<double, double>> timeToValue;
  };
  // With key times 0, 0.25 and 1, the time 0.625 is midway in the second stretch, so 10 to 30
  // gives 20. Without key times the three values fall at 0, 0.5 and 1. The discrete mode holds a
  // value until the next key time, so 0.49 still shows 10.
  const std::vector<Case> cases = {
      {"linear with key times", ui::CalculationMode::Linear, {0, 0.25, 1},
       {{0, 0}, {0.125, 5}, {0.25, 10}, {0.625, 20}, {0.999, 29.973333333333333}}},
      {"linear spread evenly", ui::CalculationMode::Linear, {},
       {{0, 0}, {0.25, 5}, {0.5, 10}, {0.75, 20}}},
      {"discrete", ui::CalculationMode::Discrete, {0, 0.25, 0.5},
       {{0, 0}, {0.2, 0}, {0.25, 10}, {0.49, 10}, {0.9, 30}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto keyframes = ui::KeyframeAnimation::create("position.y");
    keyframes->setValues({0.0, 10.0, 30.0});
    keyframes->setKeyTimes(c.keyTimes);
    keyframes->setCalculationMode(c.mode);
    keyframes->setDuration(1);
    const double begin = base::now();
    keyframes->setBeginTime(begin);
    layer->addAnimation(keyframes, "bounce");
    for (const auto& [time, value] : c.timeToValue) {
      SCOPED_TRACE(time);
      // The begin time moves back while the clock stands still, so the animation does not run out
      // between two samples.
      layer->animationForKey("bounce")->setBeginTime(begin - time);
      // Times near 1.8e9 s carry about 1e-7 s of rounding.
      EXPECT_NEAR(shownDouble(*layer, "position.y"), value, 1e-5);
    }
    layer->removeAnimation("bounce");
  }
}

TEST_F(AnimationTest, KeyframeSegmentsUseTheirOwnPacing) {
  auto keyframes = ui::KeyframeAnimation::create("opacity");
  // Three values make two segments of one second each in the two seconds set below.
  keyframes->setValues({0.0, 1.0, 0.0});
  keyframes->setTimingFunctions({ui::TimingFunction::easeIn()});  // the second stays linear
  keyframes->setDuration(2);
  keyframes->setBeginTime(base::now() - 0.5);
  layer->addAnimation(keyframes, "pulse");
  EXPECT_NEAR(shownDouble(*layer, "opacity"), ui::TimingFunction::easeIn().evaluate(0.5), 1e-6);
  // Half a second into the second segment, which runs evenly from 1 back to 0, hence 0.5.
  layer->animationForKey("pulse")->setBeginTime(base::now() - 1.5);
  EXPECT_NEAR(shownDouble(*layer, "opacity"), 0.5, 1e-6);
}

TEST_F(AnimationTest, RepeatsAndAutoreversesThenStops) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto slide = ui::BasicAnimation::create("position.x");
  slide->setFromValue(0.0);
  slide->setToValue(10.0);
  slide->setDuration(1);
  slide->setRepeatCount(2);
  slide->setAutoreverses(true);
  slide->setDelegate(delegate);
  layer->addAnimation(slide, "slide");

  // One pass goes out in a second and back in another, and two of them last 4 s. At 1.25 the value
  // is a quarter of the way back, 7.5; at 2.25 it is on its way out again, 2.5; at 3.9 it is
  // almost home, 1.
  const std::vector<std::pair<double, double>> timeline = {
      {0.5, 5}, {1.25, 7.5}, {1.75, 2.5}, {2.25, 2.5}, {3.5, 5}, {3.9, 1}};
  for (const auto& [time, value] : timeline) {
    SCOPED_TRACE(time);
    advanceTo(time);
    EXPECT_NEAR(shownDouble(*layer, "position.x"), value, 1e-6);
  }
  EXPECT_EQ(delegate->names(), (std::vector<std::string>{"start"}));
  advanceTo(4.01);
  EXPECT_EQ(layer->animationForKey("slide"), nullptr);
  // With the animation gone the model's 100 shows, not the 0 on which the last pass ended.
  EXPECT_DOUBLE_EQ(shownDouble(*layer, "position.x"), 100);
  ASSERT_EQ(delegate->names(), (std::vector<std::string>{"start", "stop finished"}));
  // The clock jumped from 3.9 to 4.01, yet the stop is heard at 4: callbacks run at their own time
  // within an advance.
  EXPECT_NEAR(delegate->events[1].time - start, 4, 1e-6);
}

TEST_F(AnimationTest, ForeverNeverStopsAndAFractionalCountEndsMidPass) {
  auto spin = ui::BasicAnimation::create("transform.rotation.z");
  spin->setFromValue(0.0);
  spin->setToValue(1.0);
  spin->setDuration(1);
  spin->setRepeatCount(ui::kRepeatForever);
  layer->addAnimation(spin, "spin");

  auto half = ui::BasicAnimation::create("opacity");
  half->setFromValue(0.0);
  half->setToValue(1.0);
  half->setDuration(1);
  // One and a half passes end after 1.5 s, in the middle of the second, where the value is 0.5.
  // Filling forwards and staying on the layer keep it there.
  half->setRepeatCount(1.5);
  half->setFillMode(ui::FillMode::Forwards);
  half->setRemovedOnCompletion(false);
  layer->addAnimation(half, "half");

  // A hundred full turns and a quarter, so the endless one shows 0.25.
  advanceTo(100.25);
  EXPECT_NEAR(shownDouble(*layer, "transform.rotation.z"), 0.25, 1e-6);
  EXPECT_NE(layer->animationForKey("spin"), nullptr);
  EXPECT_NEAR(shownDouble(*layer, "opacity"), 0.5, 1e-6);  // held where the last half pass ended
}

TEST_F(AnimationTest, DelegateHearsStartAtBeginTimeAndStopAtTheEnd) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto fade = ui::BasicAnimation::create("opacity");
  fade->setToValue(1.0);
  fade->setDuration(0.5);
  fade->setBeginTime(start + 1);  // one second from now
  fade->setDelegate(delegate);
  layer->addAnimation(fade, "fade");

  advanceTo(0.9);
  EXPECT_TRUE(delegate->events.empty());
  EXPECT_DOUBLE_EQ(shownDouble(*layer, "opacity"), 0.2);  // no backwards fill
  advanceTo(1.2);
  ASSERT_EQ(delegate->names(), (std::vector<std::string>{"start"}));
  // Heard at the begin time itself, although the clock was moved straight from 0.9 to 1.2.
  EXPECT_NEAR(delegate->events[0].time - start, 1, 1e-6);
  // The delegate gets the layer's copy, the one the layer reports.
  EXPECT_EQ(delegate->events[0].animation, layer->animationForKey("fade").get());
  EXPECT_NE(delegate->events[0].animation, fade.get());
  // Just short of the end at 1 + 0.5 = 1.5 s, when nothing but the start may have been heard.
  advanceTo(1.49);
  EXPECT_EQ(delegate->events.size(), 1u);
  advanceTo(2);
  ASSERT_EQ(delegate->names(), (std::vector<std::string>{"start", "stop finished"}));
  EXPECT_NEAR(delegate->events[1].time - start, 1.5, 1e-6);
}

TEST_F(AnimationTest, InterruptedAnimationsStopUnfinishedOnce) {
  struct Case {
    const char* name;
    // Each entry ends the running "fade" in its own way; the delegate must not be able to tell
    // them apart.
    std::function<void(ui::Layer&)> interrupt;
  };
  const std::vector<Case> cases = {
      {"removed", [](ui::Layer& l) { l.removeAnimation("fade"); }},
      {"all removed", [](ui::Layer& l) { l.removeAllAnimations(); }},
      {"replaced under its key",
       [](ui::Layer& l) { l.addAnimation(ui::BasicAnimation::create("opacity"), "fade"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto fade = ui::BasicAnimation::create("opacity");
    fade->setToValue(1.0);
    fade->setDuration(1);
    fade->setDelegate(delegate);
    layer->addAnimation(fade, "fade");
    // Far enough for the start to be heard, with 0.7 s of the animation still to run.
    test::clock().advance(0.3);
    c.interrupt(*layer);
    // Told on the next turn of the run loop, not inside the call.
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"start"}));
    // Longer than the 0.7 s that were left, so a second stop at the original end would be caught.
    test::clock().advance(2);
    EXPECT_EQ(delegate->names(), (std::vector<std::string>{"start", "stop interrupted"}));
    // The replacing animation may still be on the layer; it is removed and the loop given a turn
    // before the next case begins.
    layer->removeAllAnimations();
    test::clock().advance(0);
  }
}

TEST_F(AnimationTest, GroupRunsChildrenOnItsTimelineAndOnlyItsDelegateHears) {
  auto groupDelegate = std::make_shared<RecordingDelegate>();
  auto childDelegate = std::make_shared<RecordingDelegate>();
  auto fade = ui::BasicAnimation::create("opacity");
  fade->setFromValue(0.0);
  fade->setToValue(1.0);  // duration 0: as long as the group
  fade->setDelegate(childDelegate);
  auto move = ui::BasicAnimation::create("position.x");
  move->setFromValue(0.0);
  move->setToValue(100.0);
  // A child's begin time counts from the start of its group, not from the clock's zero.
  move->setBeginTime(0.5);
  move->setDuration(0.5);
  auto group = ui::AnimationGroup::create();
  group->setAnimations({fade, move});
  group->setDuration(1);
  group->setDelegate(groupDelegate);
  layer->addAnimation(group, "group");

  advanceTo(0.25);
  EXPECT_NEAR(shownDouble(*layer, "opacity"), 0.25, 1e-6);
  EXPECT_DOUBLE_EQ(shownDouble(*layer, "position.x"), 100);  // the model: not begun yet
  // The move has run for 0.25 s of its 0.5 s, so it is halfway at 50, while the fade follows the
  // whole second of the group at 0.75.
  advanceTo(0.75);
  EXPECT_NEAR(shownDouble(*layer, "opacity"), 0.75, 1e-6);
  EXPECT_NEAR(shownDouble(*layer, "position.x"), 50, 1e-6);
  advanceTo(1.1);
  EXPECT_EQ(groupDelegate->names(), (std::vector<std::string>{"start", "stop finished"}));
  // The child's own delegate hears nothing, although its animation ran to the end.
  EXPECT_TRUE(childDelegate->events.empty());
}

}  // namespace

}  // namespace animation_test
