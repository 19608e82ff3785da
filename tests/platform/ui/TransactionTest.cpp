/*
 * Checks how transactions time, group and suppress layer animations, against a test clock that
 * moves only when a test advances it. The usual path is begin, settings, layer changes, commit,
 * then advancing the clock and looking at the result. Settings must come before the changes they
 * are meant to shape. Advancing by 0 lets a turn of the run loop pass without time, which a new
 * layer needs before it animates on its own and which an empty transaction needs for its
 * completion. Model values change at once, while presentation values show what is on screen at the
 * clock's time.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/Layer.h"
#include "ui/Transaction.h"

namespace transaction_test {

namespace {

// Writes what happens, in order, to one log.
class LoggingDelegate : public ui::AnimationDelegate {
 public:
  // Keeps a reference to the caller's log, so the log must outlive the delegate. Several delegates
  // share one log, which is what makes their order visible.
  LoggingDelegate(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
  void animationDidStop(const std::shared_ptr<ui::Animation>&, bool finished) override {
    log_.push_back(name_ + (finished ? " finished" : " interrupted"));
  }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class AllowingDelegate : public ui::LayerDelegate {
 public:
  explicit AllowingDelegate(bool allow) : allow_(allow) {}
  // Gives one fixed answer for all keys, but notes each key first, so a test can see what was
  // asked even after a refusal.
  bool allowsImplicitAnimation(ui::Layer&, std::string_view key) override {
    asked.emplace_back(key);
    return allow_;
  }
  std::vector<std::string> asked;

 private:
  bool allow_;
};

// Builds an explicit animation from 0 to 1 without touching a layer. The caller adds it under a
// key of its own choice.
std::shared_ptr<ui::BasicAnimation> fade(double duration) {
  auto animation = ui::BasicAnimation::create("opacity");
  animation->setFromValue(0.0);
  animation->setToValue(1.0);
  animation->setDuration(duration);
  return animation;
}

// A standalone layer that has been on screen for a turn of the run loop.
std::shared_ptr<ui::Layer> settledLayer() {
  auto layer = ui::Layer::create();
  layer->setBounds(ui::Rect::make(0, 0, 40, 40));
  layer->setPosition({20, 20});
  // Comes after the bounds and position are set, so they count as the layer's starting state.
  // Changes made after this turn can animate implicitly.
  test::clock().advance(0);
  return layer;
}

// Reads the value on screen, not the model value that opacity() returns. std::get throws if the
// presentation value is not held as a double.
double shownOpacity(const ui::Layer& layer) {
  return std::get<double>(layer.presentationValueForKey("opacity"));
}

TEST(TransactionTest, CompletionRunsAfterEveryAnimationAddedInsideEnded) {
  std::vector<std::string> log;
  auto a = ui::Layer::create();
  auto b = ui::Layer::create();
  const double start = base::now();
  double completedAt = 0;

  ui::Transaction::begin();
  ui::Transaction::setCompletionBlock([&] {
    log.push_back("completion");
    completedAt = base::now();
  });
  auto shortFade = fade(0.5);
  shortFade->setDelegate(std::make_shared<LoggingDelegate>(log, "short"));
  auto longFade = fade(1.0);
  longFade->setDelegate(std::make_shared<LoggingDelegate>(log, "long"));
  a->addAnimation(shortFade, "fade");
  b->addAnimation(longFade, "fade");
  ui::Transaction::commit();

  // An animation added after the commit does not hold the completion back.
  a->addAnimation(fade(5), "later");

  // At 0.6 s only the fade of 0.5 s is over. The next step reaches 1.1 s, past the end of the
  // longer one, which releases the completion.
  test::clock().advance(0.6);
  EXPECT_EQ(log, (std::vector<std::string>{"short finished"}));
  test::clock().advance(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"short finished", "long finished", "completion"}));
  // The time noted inside the block is 1.0 s and not 1.1 s: it runs when the last animation ends,
  // not when the clock finishes its step.
  EXPECT_NEAR(completedAt - start, 1.0, 1e-6);
}

TEST(TransactionTest, CompletionWithoutAnimationsRunsOnTheNextTurn) {
  bool completed = false;
  ui::Transaction::begin();
  ui::Transaction::setCompletionBlock([&] { completed = true; });
  ui::Transaction::commit();
  // Even with nothing to wait for, the block must not run inside commit().
  EXPECT_FALSE(completed);
  test::clock().advance(0);
  EXPECT_TRUE(completed);
}

TEST(TransactionTest, CompletionHandlerHearsWhetherAllFinished) {
  struct Case {
    const char* name;
    std::function<void(ui::Layer&)> meanwhile;
    bool finished;
  };
  // The replacement runs to its own end but was added after the commit. What counts is that the
  // animation it pushed out was stopped halfway.
  const std::vector<Case> cases = {
      {"ran to the end", [](ui::Layer&) {}, true},
      {"one removed", [](ui::Layer& l) { l.removeAnimation("one"); }, false},
      {"one replaced", [](ui::Layer& l) { l.addAnimation(fade(0.1), "one"); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = ui::Layer::create();
    // A list and not a single flag, so that a handler called twice would fail the comparison.
    std::vector<bool> results;
    ui::Transaction::begin();
    ui::Transaction::setCompletionHandler([&](bool finished) { results.push_back(finished); });
    layer->addAnimation(fade(1), "one");
    layer->addAnimation(fade(1), "two");
    ui::Transaction::commit();
    test::clock().advance(0.5);
    c.meanwhile(*layer);
    // Takes the time to 1.5 s, past the end of both fades of one second, so no animation of the
    // transaction is left to wait for.
    test::clock().advance(1);
    EXPECT_EQ(results, std::vector<bool>{c.finished});
  }
}

TEST(TransactionTest, NestedTransactionsInheritAndTheOuterWaitsForTheInner) {
  auto layer = settledLayer();
  bool outerDone = false;
  bool innerDone = false;
  ui::Transaction::begin();
  ui::Transaction::setAnimationDuration(2);
  ui::Transaction::setCompletionBlock([&] { outerDone = true; });
  {
    ui::Transaction::begin();
    ui::Transaction::setCompletionBlock([&] { innerDone = true; });
    EXPECT_DOUBLE_EQ(ui::Transaction::animationDuration(), 2);
    layer->setOpacity(0);  // implicit, 2 s inherited
    // Affects only changes made after it, so the opacity above still animates and the position
    // jumps.
    ui::Transaction::setDisableActions(true);
    layer->setPosition({60, 60});  // not animated
    ui::Transaction::commit();
  }
  // The inner commit takes its setting with it; the outer transaction never had actions disabled.
  EXPECT_FALSE(ui::Transaction::disableActions());
  ui::Transaction::commit();

  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"opacity"});
  EXPECT_DOUBLE_EQ(layer->animationForKey("opacity")->duration(), 2);
  // 1.9 s is just short of the inherited 2 s and the next step reaches 2.1 s. The outer
  // transaction has no animation of its own, so what holds it back is the inner one.
  test::clock().advance(1.9);
  EXPECT_FALSE(innerDone);
  EXPECT_FALSE(outerDone);
  test::clock().advance(0.2);
  EXPECT_TRUE(innerDone);
  EXPECT_TRUE(outerDone);
}

TEST(TransactionTest, StandaloneLayerAnimatesImplicitlyUnlessTurnedOff) {
  struct Case {
    const char* name;
    bool settle;           // a turn of the run loop passed since the layer was made
    bool disableActions;
    int delegate;          // 0 none, 1 allows, 2 refuses
    bool animates;
  };
  // A layer made in the same turn does not animate by default, yet a delegate that allows it
  // overrides that. Disabled actions are tested without a delegate.
  const std::vector<Case> cases = {
      {"standalone", true, false, 0, true},
      {"actions disabled", true, true, 0, false},
      {"delegate refuses", true, false, 2, false},
      {"delegate allows", true, false, 1, true},
      {"made in this turn", false, false, 0, false},
      {"made in this turn, delegate allows", false, false, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = ui::Layer::create();
    AllowingDelegate delegate(c.delegate == 1);
    if (c.delegate != 0) layer->setDelegate(&delegate);
    if (c.settle) test::clock().advance(0);
    const double start = base::now();

    ui::Transaction::begin();
    ui::Transaction::setDisableActions(c.disableActions);
    layer->setOpacity(0);
    ui::Transaction::commit();

    if (c.delegate != 0 && !c.disableActions) {
      EXPECT_EQ(delegate.asked, std::vector<std::string>{"opacity"});
    }
    // The model value is the new one at once, whether or not an animation runs.
    EXPECT_DOUBLE_EQ(layer->opacity(), 0);
    if (!c.animates) {
      EXPECT_TRUE(layer->animationKeys().empty());
      EXPECT_DOUBLE_EQ(shownOpacity(*layer), 0);
      continue;
    }
    ASSERT_NE(layer->animationForKey("opacity"), nullptr);
    // No duration was set, so this is the default of a quarter second.
    EXPECT_DOUBLE_EQ(layer->animationForKey("opacity")->duration(), 0.25);
    // No time has passed since the commit, so the old value still shows.
    EXPECT_DOUBLE_EQ(shownOpacity(*layer), 1);
    test::clock().advance(0.125);
    // 0.125 of 0.25 s is half the time. Opacity runs from 1 to 0, so the curve's progress at 0.5
    // is taken off 1.
    const double expected = 1 - ui::TimingFunction::defaultCurve().evaluate(0.5);
    EXPECT_NEAR(shownOpacity(*layer), expected, 1e-6);
    // Moves to 0.26 s after the start, however far the clock already is: 0.135 s more here. That
    // is just past the end, where the animation is gone and the model value shows.
    test::clock().advance(start + 0.26 - base::now());
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_DOUBLE_EQ(shownOpacity(*layer), 0);
    layer->setDelegate(nullptr);
  }
}

TEST(TransactionTest, ParametersShapeTheImplicitAnimation) {
  auto layer = settledLayer();
  const double start = base::now();
  ui::Transaction::begin();
  ui::Transaction::setAnimationDuration(1);
  ui::Transaction::setAnimationTimingFunction(ui::TimingFunction::linear());
  ui::Transaction::setAnimationDelay(0.5);
  // Only x changes, from 20 to 120, so the animation is read through the key of that one
  // component.
  layer->setPosition({120, 20});
  ui::Transaction::commit();

  auto shownX = [&] { return std::get<double>(layer->presentationValueForKey("position.x")); };
  // During the delay the old value shows, not the new one.
  test::clock().advance(0.25);
  EXPECT_DOUBLE_EQ(shownX(), 20);
  // One second in, half a second of delay is over and half of the animation has run: 20 + 0.5 *
  // 100 = 70.
  test::clock().advance(start + 1.0 - base::now());
  EXPECT_NEAR(shownX(), 70, 1e-6);
  test::clock().advance(1);
  EXPECT_DOUBLE_EQ(shownX(), 120);
}

// With a duration of zero the value is simply set, and no animation is left on the layer.
TEST(TransactionTest, ZeroDurationMakesNoAnimation) {
  auto layer = settledLayer();
  ui::Transaction::begin();
  ui::Transaction::setAnimationDuration(0);
  layer->setOpacity(0.5);
  ui::Transaction::commit();
  EXPECT_TRUE(layer->animationKeys().empty());
}

TEST(TransactionTest, ARetargetedChangeStartsFromWhatIsShown) {
  auto layer = settledLayer();
  ui::Transaction::begin();
  ui::Transaction::setAnimationTimingFunction(ui::TimingFunction::linear());
  ui::Transaction::setAnimationDuration(1);
  layer->setOpacity(0);
  ui::Transaction::commit();
  test::clock().advance(0.5);
  EXPECT_NEAR(shownOpacity(*layer), 0.5, 1e-6);

  ui::Transaction::begin();
  ui::Transaction::setAnimationTimingFunction(ui::TimingFunction::linear());
  ui::Transaction::setAnimationDuration(1);
  // The model value is already 0 while 0.5 shows. The new animation must start from the 0.5, or
  // the layer would jump.
  layer->setOpacity(1);
  ui::Transaction::commit();
  // No jump back to 0 (the old model value) or forward to 1.
  EXPECT_NEAR(shownOpacity(*layer), 0.5, 1e-6);
  test::clock().advance(0.5);
  // Half of the second animation covers half the way from 0.5 to 1, which gives 0.75.
  EXPECT_NEAR(shownOpacity(*layer), 0.75, 1e-6);
}

TEST(TransactionTest, SettingOutsideBeginAppliesUntilTheNextTurn) {
  auto layer = settledLayer();
  EXPECT_EQ(ui::Transaction::nestingLevel(), 0);
  // Without an open begin() the setting still holds for the rest of this turn. The advance by 0
  // below ends the turn, and the default returns.
  ui::Transaction::setDisableActions(true);
  layer->setOpacity(0.3);
  EXPECT_TRUE(layer->animationKeys().empty());
  test::clock().advance(0);
  EXPECT_FALSE(ui::Transaction::disableActions());
  layer->setOpacity(0.6);
  EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"opacity"});
}

}  // namespace

}  // namespace transaction_test
