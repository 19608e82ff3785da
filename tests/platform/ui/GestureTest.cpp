/*
 * Sends simulated touches into small view trees and checks which gesture recognisers and controls
 * respond, in what order and at which point. Each test builds a Screen and attaches recognisers,
 * usually through recording(), which turns action calls into text; it then plays touches through a
 * TouchDriver and compares the log. Much of the behaviour depends on time: a press must last and a
 * single tap may wait for a second one. Tests therefore advance the clock or wait on the driver,
 * and they pause between taps that must not be taken together.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace gesture_test {

namespace {

using ui::GestureRecognizer;
using ui::GestureRecognizerState;
using ui::Point;
using ui::Rect;
using ui::TouchDriver;
using ui::View;

// A 320x568 screen with a 100x100 target at (50, 50).
struct Screen {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<View> target = std::make_shared<View>(Rect::make(50, 50, 100, 100));
  // Has to stay declared after root, because members are initialised in declaration order and the
  // driver is built from root.
  TouchDriver driver{root};
  Screen() { root->addSubview(target); }
};

// Every action call as "state@x,y" in the target's coordinates.
template <typename Recognizer>
std::shared_ptr<Recognizer> recording(View& view, std::vector<std::string>& log) {
  auto recognizer = std::make_shared<Recognizer>();
  // The action keeps references to the log and the view, so both must be alive whenever a touch is
  // sent.
  recognizer->addTarget([&log, &view](GestureRecognizer& r) {
    // The target starts at (50, 50), so a touch at (60, 70) is logged as "10,20".
    const Point p = r.locationInView(&view);
    // The state's number is the index here, so the names must stand in the order of the
    // enumerators.
    const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    log.push_back(std::string(names[int(r.state())]) + "@" + std::to_string(int(p.x)) + "," +
                  std::to_string(int(p.y)));
  });
  view.addGestureRecognizer(recognizer);
  return recognizer;
}

TEST(GestureTest, TapsSkipViewsThatCannotBeTouched) {
  struct Case {
    std::string name;
    std::function<void(View&)> change;
    bool reachesTarget;
  };
  // The two alpha values sit on either side of the limit: 0.009 hides the view from touches and
  // 0.01 does not.
  const std::vector<Case> cases = {
      {"visible", [](View&) {}, true},
      {"hidden", [](View& v) { v.setHidden(true); }, false},
      {"transparent", [](View& v) { v.setAlpha(0.009); }, false},
      {"nearly transparent still counts", [](View& v) { v.setAlpha(0.01); }, true},
      {"not interactive", [](View& v) { v.setUserInteractionEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    std::vector<std::string> onTarget, onRoot;
    recording<ui::TapGestureRecognizer>(*screen.target, onTarget);
    recording<ui::TapGestureRecognizer>(*screen.root, onRoot);
    // The change comes after both recognisers are attached, so it is the view's state at the time
    // of the touch that decides.
    c.change(*screen.target);
    screen.driver.tap(Point{60, 70});
    EXPECT_EQ(onTarget.size(), c.reachesTarget ? 1u : 0u);
    // The root's recogniser sees the touch either way (it is on the touched view's chain), but
    // only one of the two recognises.
    EXPECT_EQ(onRoot.size(), c.reachesTarget ? 0u : 1u);
    if (c.reachesTarget) {
      EXPECT_EQ(onTarget[0], "ended@10,20");
    }
  }
}

TEST(GestureTest, LongPressReportsBeganChangedEndedWithTheLocation) {
  Screen screen;
  std::vector<std::string> log;
  recording<ui::LongPressGestureRecognizer>(*screen.target, log);
  screen.driver.down({70, 80});
  // The press takes half a second: 0.49 is just short of it, and the next 0.01 completes it.
  test::clock().advance(0.49);
  EXPECT_TRUE(log.empty());
  test::clock().advance(0.01);
  EXPECT_EQ(log, std::vector<std::string>{"began@20,30"});
  screen.driver.move({75, 80});
  screen.driver.up({75, 80});
  // Moving from x = 70 to 75 gives 25 in the target. Lifting at that same point adds only the end,
  // not another change.
  EXPECT_EQ(log, (std::vector<std::string>{"began@20,30", "changed@25,30", "ended@25,30"}));

  // The recogniser is ready again for the next press.
  log.clear();
  screen.driver.longPress({60, 60}, 0.6);
  EXPECT_EQ(log, (std::vector<std::string>{"began@10,10", "ended@10,10"}));
}

TEST(GestureTest, LongPressFailsWhenMovedTooFarOrLiftedEarly) {
  struct Case {
    std::string name;
    std::function<void(TouchDriver&)> gesture;
  };
  const std::vector<Case> cases = {
      {"lifted early", [](TouchDriver& d) { d.longPress({70, 80}, 0.4); }},
      {"moved 11 points", [](TouchDriver& d) {
         d.down({70, 80});
         d.wait(0.2);
         d.move({81, 80});
         // The finger then rests far longer than a press needs. An empty log shows that the move
         // ended the attempt for good and did not merely restart the timing.
         d.wait(1);
         d.up({81, 80});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    std::vector<std::string> log;
    auto press = recording<ui::LongPressGestureRecognizer>(*screen.target, log);
    c.gesture(screen.driver);
    EXPECT_TRUE(log.empty());
    // After the touch the recogniser is back at Possible, not left at Failed, so it can take the
    // next one.
    EXPECT_EQ(press->state(), GestureRecognizerState::Possible);
  }
  // Ten points of movement are allowed.
  Screen screen;
  std::vector<std::string> log;
  recording<ui::LongPressGestureRecognizer>(*screen.target, log);
  screen.driver.down({70, 80});
  screen.driver.move({80, 80});
  screen.driver.wait(0.5);
  // The location is where the finger is when the press begins, 80 - 50 = 30, and not where it went
  // down, which would give 20.
  EXPECT_EQ(log, std::vector<std::string>{"began@30,30"});
}

TEST(GestureTest, LongPressCancelsTheControlsTouchSoNoTapIsSent) {
  Screen screen;
  auto button = std::make_shared<ui::Control>(Rect::make(0, 0, 100, 40));
  screen.target->addSubview(button);
  std::vector<std::string> events;
  button->addTarget([&](ui::Control&) { events.push_back("down"); }, ui::ControlEvents::TouchDown);
  button->addTarget([&](ui::Control&) { events.push_back("up inside"); }, ui::ControlEvents::TouchUpInside);
  button->addTarget([&](ui::Control&) { events.push_back("cancel"); }, ui::ControlEvents::TouchCancel);
  std::vector<std::string> log;
  recording<ui::LongPressGestureRecognizer>(*button, log);

  // A short tap ends before the long press can begin, so the control gets its whole touch.
  screen.driver.tap(Point{60, 60});
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
  events.clear();
  screen.driver.longPress({60, 60}, 0.8);
  // Once the press begins, the control's touch is cancelled. The later lift then belongs to the
  // recogniser alone and sends no "up inside".
  EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
  EXPECT_EQ(log, (std::vector<std::string>{"began@10,10", "ended@10,10"}));
  // The cancelled touch must also clear the highlight, or the control would stay drawn as pressed.
  EXPECT_FALSE(button->isHighlighted());
}

// Each case puts one tap recogniser on the target, the root or the button itself and compares what
// the button and the recogniser get from the same tap. An enabled Button keeps a single tap from
// recognisers on the views above it, whereas its own recogniser, or one above a plain Control,
// takes the tap and cancels the control's touch.
TEST(GestureTest, AButtonKeepsItsTapFromATapRecogniserAboveIt) {
  enum class On { Target, Root, Button };
  struct Case {
    std::string name;
    On recognizerOn;
    Point tapAt;
    std::function<void(ui::Control&, ui::TapGestureRecognizer&)> change;
    std::vector<std::string> buttonEvents;
    size_t recognized;
    // Has a default so that only the case with a plain Control needs to name it.
    bool plainControl = false;
  };
  const auto none = [](ui::Control&, ui::TapGestureRecognizer&) {};
  // The button covers y from 50 to 90 on screen and the target reaches 150, so (60, 120) is beside
  // the button but still in the target. In the double-tap case the first tap passes as "down", "up
  // inside"; the second goes down as well but is cancelled when the recogniser acts.
  const std::vector<Case> cases = {
      {"on the button, parent's tap", On::Target, {60, 60}, none, {"down", "up inside"}, 0},
      {"on the button, grandparent's tap", On::Root, {60, 60}, none, {"down", "up inside"}, 0},
      {"on the button, parent's tap delaying touches", On::Target, {60, 60},
       [](ui::Control&, ui::TapGestureRecognizer& tap) { tap.setDelaysTouchesBegan(true); },
       {"down", "up inside"}, 0},
      {"beside the button", On::Target, {60, 120}, none, {}, 1},
      {"the button's own tap", On::Button, {60, 60}, none, {"down", "cancel"}, 1},
      {"a disabled button", On::Target, {60, 60},
       [](ui::Control& button, ui::TapGestureRecognizer&) { button.setEnabled(false); }, {}, 1},
      {"a parent's double tap is not held back", On::Target, {60, 60},
       [](ui::Control&, ui::TapGestureRecognizer& tap) { tap.setNumberOfTapsRequired(2); },
       {"down", "up inside", "down", "cancel"}, 1},
      {"a plain control leaves the tap to the parent", On::Target, {60, 60}, none, {"down", "cancel"}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    std::shared_ptr<ui::Control> button =
        c.plainControl ? std::make_shared<ui::Control>(Rect::make(0, 0, 100, 40))
                       : std::make_shared<ui::Button>(ui::ButtonType::Custom, Rect::make(0, 0, 100, 40));
    screen.target->addSubview(button);
    std::vector<std::string> events;
    button->addTarget([&](ui::Control&) { events.push_back("down"); }, ui::ControlEvents::TouchDown);
    button->addTarget([&](ui::Control&) { events.push_back("up inside"); }, ui::ControlEvents::TouchUpInside);
    button->addTarget([&](ui::Control&) { events.push_back("cancel"); }, ui::ControlEvents::TouchCancel);
    View& holder = c.recognizerOn == On::Root     ? *screen.root
                   : c.recognizerOn == On::Target ? *screen.target
                                                  : *button;
    std::vector<std::string> log;
    auto tap = recording<ui::TapGestureRecognizer>(holder, log);
    // Runs after the button and the recogniser both exist, since a case may alter either one.
    c.change(*button, *tap);

    // The gesture follows from the recogniser's setting, so a case that asks for two taps is sent
    // two without a field of its own.
    if (tap->numberOfTapsRequired() == 2) {
      screen.driver.doubleTap(c.tapAt);
    } else {
      screen.driver.tap(c.tapAt);
    }
    EXPECT_EQ(events, c.buttonEvents);
    EXPECT_EQ(log.size(), c.recognized);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(tap->state(), GestureRecognizerState::Possible);

    // Nothing is left over: a tap beside the button still reaches a recogniser above it.
    if (c.recognizerOn == On::Button) continue;
    // Undoes what the case may have changed; with two taps still required, the single tap below
    // would not be recognised.
    button->setEnabled(true);
    tap->setNumberOfTapsRequired(1);
    // The pause keeps the next tap from being counted together with the ones before it.
    screen.driver.wait(1);
    log.clear();
    screen.driver.tap(Point{60, 120});
    EXPECT_EQ(log.size(), 1u);
  }
}

// A form in a scroll view whose tap puts the keyboard away: a tap on a field or a text view
// of the form puts the caret there instead, and a tap beside them still reaches the form's tap.
TEST(GestureTest, ATextInputTakesTheTapFromTheTapThatHidesTheKeyboard) {
  struct Case {
    std::string name;
    bool textView;
    // Receives the input as a plain View and casts it down, so the cast in a case must match its
    // textView flag.
    std::function<void(View&)> change;
    bool focused;
  };
  const auto none = [](View&) {};
  const std::vector<Case> cases = {
      {"a text view", true, none, true},
      {"a field", false, none, true},
      {"a text view that cannot be edited", true, [](View& v) { static_cast<ui::TextView&>(v).setEditable(false); },
       false},
      {"a disabled field", false, [](View& v) { static_cast<ui::TextField&>(v).setEnabled(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only an input in a window takes the keyboard.
    auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
    window->makeKeyAndVisible();
    Screen screen;
    screen.root = window;
    screen.root->addSubview(screen.target);
    // Touches have to enter at the window that now holds the target, so this driver is built on
    // the window and the screen's own is not used.
    TouchDriver driver{window};
    auto form = std::make_shared<ui::ScrollView>(Rect::make(0, 0, 320, 568));
    // The content is 100 points taller than the frame, so the form is one that can really scroll.
    form->setContentSize({320, 668});
    screen.target->addSubview(form);
    screen.target->setFrame(Rect::make(0, 0, 320, 568));
    auto panel = std::make_shared<View>(Rect::make(0, 200, 320, 62));
    form->addSubview(panel);
    // Both pointers refer to one object: input for the focus calls, and inputView for its place in
    // the view tree.
    std::shared_ptr<ui::TextInput> input;
    std::shared_ptr<View> inputView;
    if (c.textView) {
      auto view = std::make_shared<ui::TextView>(Rect::make(7, 0, 313, 62));
      input = view;
      inputView = view;
    } else {
      auto field = std::make_shared<ui::TextField>(Rect::make(7, 0, 313, 62));
      input = field;
      inputView = field;
    }
    panel->addSubview(inputView);
    c.change(*inputView);
    std::vector<std::string> hides;
    auto tap = recording<ui::TapGestureRecognizer>(*form, hides);
    // A second action on the same recogniser: each recognised tap is logged and also takes the
    // focus away, as in a form that hides its keyboard.
    tap->addTarget([&](GestureRecognizer&) { input->resignFirstResponder(); });

    // The panel covers y from 200 to 262 and the input x from 7 to 320, so this point is on the
    // input, while (100, 400) further down is on the bare form.
    driver.tap(Point{100, 230});
    EXPECT_EQ(input->isFirstResponder(), c.focused);
    // One side gets the tap: either the input takes the focus or the form's recogniser acts. An
    // input that cannot be edited or is disabled leaves it to the form.
    EXPECT_EQ(hides.size(), c.focused ? 0u : 1u);

    // A tap beside the input is the form's: the keyboard goes away.
    driver.wait(1);
    hides.clear();
    driver.tap(Point{100, 400});
    EXPECT_EQ(hides.size(), 1u);
    EXPECT_FALSE(input->isFirstResponder());
    // Leaves no focused input and no visible window behind for the next case.
    input->resignFirstResponder();
    window->setHidden(true);
  }
}

TEST(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  Screen screen;
  std::vector<std::string> singles, doubles;
  auto single = recording<ui::TapGestureRecognizer>(*screen.target, singles);
  auto twice = recording<ui::TapGestureRecognizer>(*screen.target, doubles);
  twice->setNumberOfTapsRequired(2);
  // Without this link the single tap would act on the first lift, and a double tap would trigger
  // both.
  single->requireGestureRecognizerToFail(twice);

  screen.driver.tap(Point{60, 60});
  EXPECT_TRUE(singles.empty());
  // When the interval passes without a second tap, the double tap fails and the waiting single tap
  // acts, still with the place of the original touch.
  screen.driver.wait(ui::TapGestureRecognizer::kMaximumTapInterval);
  EXPECT_EQ(singles, std::vector<std::string>{"ended@10,10"});

  singles.clear();
  screen.driver.doubleTap({60, 60});
  // Gives a single tap that was only late the time to show up before the log is checked.
  screen.driver.wait(1);
  EXPECT_TRUE(singles.empty());
  EXPECT_EQ(doubles, std::vector<std::string>{"ended@10,10"});
}

// A page whose single tap waits for a double tap on its content: when the page goes (or drops its
// recogniser) between the first tap and the end of the double tap's wait, the single tap that
// was waiting never acts, although something else still holds the recogniser.
TEST(GestureTest, ARecognizerWaitingWhenItsViewGoesNeverActs) {
  enum class Leave { PageDestroyed, RecognizerRemoved };
  for (const Leave leave : {Leave::PageDestroyed, Leave::RecognizerRemoved}) {
    SCOPED_TRACE(leave == Leave::PageDestroyed ? "the page destroyed" : "the recognizer removed");
    Screen screen;
    auto content = std::make_shared<View>(Rect::make(0, 0, 100, 100));
    screen.target->addSubview(content);
    int singles = 0;
    auto twice = std::make_shared<ui::TapGestureRecognizer>();
    twice->setNumberOfTapsRequired(2);
    content->addGestureRecognizer(twice);
    // This local pointer keeps the recogniser alive after its page is gone, so its silence cannot
    // be put down to its own destruction.
    auto single = std::make_shared<ui::TapGestureRecognizer>([&](GestureRecognizer&) { ++singles; });
    single->requireGestureRecognizerToFail(twice);
    screen.target->addGestureRecognizer(single);

    screen.driver.tap(Point{60, 60});
    // The single tap must still be waiting at this point, otherwise the rest of the test would
    // prove nothing.
    ASSERT_EQ(singles, 0);
    if (leave == Leave::PageDestroyed) {
      std::weak_ptr<View> page = screen.target;
      // The page is held by its superview and by the screen's pointer, and both must let go for it
      // to be destroyed. The weak pointer confirms that it was.
      screen.target->removeFromSuperview();
      screen.target.reset();
      content.reset();
      ASSERT_TRUE(page.expired());
    } else {
      // Here the page lives on and only loses its recogniser, which must drop the waiting tap as
      // well.
      screen.target->removeGestureRecognizer(single.get());
    }
    // Waits past the moment at which the double tap fails and the single tap would otherwise have
    // acted.
    screen.driver.wait(ui::TapGestureRecognizer::kMaximumTapInterval + 1);
    EXPECT_EQ(singles, 0);
    EXPECT_EQ(single->state(), GestureRecognizerState::Possible);
  }
}

// Answers the delegate questions from flags.
struct Delegate : ui::GestureRecognizerDelegate {
  // By default touches are received and gestures may begin, but not alongside another one. Tests
  // change the flags between touches to alter the answers.
  bool receive = true;
  bool begin = true;
  bool simultaneous = false;
  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const ui::Touch&) override { return receive; }
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
  bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
    return simultaneous;
  }
};

TEST(GestureTest, DelegateDecidesReceivingBeginningAndSimultaneity) {
  {
    SCOPED_TRACE("refused touches and beginnings");
    Screen screen;
    std::vector<std::string> log;
    auto tap = recording<ui::TapGestureRecognizer>(*screen.target, log);
    Delegate delegate;
    tap->setDelegate(&delegate);
    // The first tap is refused at the touch and the second only when the gesture wants to begin.
    // The third, with both flags set, is logged, so the refusals left nothing behind that blocks
    // the recogniser.
    delegate.receive = false;
    screen.driver.tap(Point{60, 60});
    delegate.receive = true;
    delegate.begin = false;
    screen.driver.wait(1);
    screen.driver.tap(Point{60, 60});
    EXPECT_TRUE(log.empty());
    delegate.begin = true;
    screen.driver.wait(1);
    screen.driver.tap(Point{60, 60});
    EXPECT_EQ(log.size(), 1u);
  }
  {
    SCOPED_TRACE("a pan and a pinch on one view");
    Screen screen;
    std::vector<std::string> pans, pinches;
    auto pan = recording<ui::PanGestureRecognizer>(*screen.root, pans);
    auto pinch = recording<ui::PinchGestureRecognizer>(*screen.root, pinches);
    screen.driver.pinch({160, 300}, 1.5);
    // The fingers' centroid stays put: only the pinch recognises.
    EXPECT_TRUE(pans.empty());
    EXPECT_FALSE(pinches.empty());
  }
  {
    SCOPED_TRACE("two taps at once when allowed");
    Screen screen;
    std::vector<std::string> a, b;
    auto first = recording<ui::TapGestureRecognizer>(*screen.target, a);
    auto second = recording<ui::TapGestureRecognizer>(*screen.root, b);
    screen.driver.tap(Point{60, 60});
    // Without a delegate one of the two wins; the sum is compared so that the check does not
    // depend on which.
    EXPECT_EQ(a.size() + b.size(), 1u);
    Delegate delegate;
    delegate.simultaneous = true;
    // Consent from the delegate of one recogniser is enough; the other has none. The second tap
    // then adds two entries to the first one, which makes three.
    second->setDelegate(&delegate);
    screen.driver.wait(1);
    screen.driver.tap(Point{60, 60});
    EXPECT_EQ(a.size() + b.size(), 3u);
  }
}

TEST(GestureTest, PanReportsTranslationAndVelocity) {
  Screen screen;
  // Doubling the target makes its units differ from the screen's, so the same drag measures 100
  // points with nullptr and 50 in the target.
  screen.target->setTransform(ui::AffineTransform::scale(2, 2));
  std::vector<Point> translations;
  std::vector<GestureRecognizerState> states;
  Point velocity;
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  pan->addTarget([&](GestureRecognizer& r) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(r);
    states.push_back(p.state());
    translations.push_back(p.translationInView(nullptr));
    // Keeps only the speed at the lift, which is the one compared below.
    if (p.state() == GestureRecognizerState::Ended) velocity = p.velocityInView(nullptr);
  });
  screen.target->addGestureRecognizer(pan);
  screen.driver.drag({100, 100}, {200, 100}, 10, 0.5);
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.front(), GestureRecognizerState::Began);
  EXPECT_EQ(states.back(), GestureRecognizerState::Ended);
  // The first report already holds the full first step of 10 points, so the translation counts
  // from where the finger went down.
  EXPECT_EQ(translations.front(), (Point{10, 0}));
  EXPECT_EQ(translations.back(), (Point{100, 0}));
  EXPECT_NEAR(velocity.x, 200, 1e-3);  // 100 points in 0.5 s
  EXPECT_NEAR(velocity.y, 0, 1e-9);
  // In the scaled view the same movement is half as long.
  EXPECT_NEAR(pan->translationInView(screen.target.get()).x, 50, 1e-9);
  // Resetting the translation during a pan counts from there.
  std::vector<double> resets;
  pan->removeTarget(nullptr);
  pan->addTarget([&](GestureRecognizer& r) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(r);
    resets.push_back(p.translationInView(nullptr).x);
    // After the reset the next call reports only the movement since then. The last value is 0
    // because the lift adds no movement.
    p.setTranslation({0, 0}, nullptr);
  });
  screen.driver.drag({100, 100}, {150, 100}, 5, 0.5);
  // Began at 10 points, then 10 more on each of the four later steps.
  EXPECT_EQ(resets, (std::vector<double>{10, 10, 10, 10, 10, 0}));
}

TEST(GestureTest, SwipeRecognisesOnlyItsDirections) {
  struct Case {
    std::string name;
    ui::SwipeDirection allowed;
    ui::SwipeDirection stroke;
    bool recognised;
  };
  using D = ui::SwipeDirection;
  // Directions combine as flags, so a recogniser may accept several, and a stroke has to match one
  // of them.
  const std::vector<Case> cases = {
      {"right", D::Right, D::Right, true},
      {"left against right", D::Right, D::Left, false},
      {"up among up and down", D::Up | D::Down, D::Up, true},
      {"down against left", D::Left, D::Down, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    // The stroke starts at (160, 300), outside the target's usual frame, so the target is enlarged
    // to fill the screen.
    screen.target->setFrame(Rect::make(0, 0, 320, 568));
    std::vector<std::string> log;
    auto swipe = recording<ui::SwipeGestureRecognizer>(*screen.target, log);
    swipe->setDirection(c.allowed);
    screen.driver.swipe({160, 300}, c.stroke);
    EXPECT_EQ(log.size(), c.recognised ? 1u : 0u);
  }
  // A slow drag of the same length is no swipe.
  Screen screen;
  std::vector<std::string> log;
  recording<ui::SwipeGestureRecognizer>(*screen.root, log);
  // It covers 100 points in 2 seconds, only 50 points per second, so speed counts as well as
  // length.
  screen.driver.drag({20, 300}, {120, 300}, 10, 2.0);
  EXPECT_TRUE(log.empty());
}

TEST(GestureTest, PinchScaleFollowsTheFingers) {
  struct Case {
    double scale;
  };
  // One factor moves the fingers apart and the other brings them together.
  for (const auto& c : std::vector<Case>{{2.0}, {0.5}}) {
    SCOPED_TRACE(c.scale);
    Screen screen;
    std::vector<double> scales;
    std::vector<GestureRecognizerState> states;
    double velocity = 0;
    auto pinch = std::make_shared<ui::PinchGestureRecognizer>();
    pinch->addTarget([&](GestureRecognizer& r) {
      auto& p = static_cast<ui::PinchGestureRecognizer&>(r);
      states.push_back(p.state());
      scales.push_back(p.scale());
      // Overwritten on each change and left alone at the end, so the value kept is that of the
      // last step. Growing from 1 to 2 in 0.2 s gives 5 per second, and shrinking to 0.5 gives
      // -2.5.
      if (p.state() == GestureRecognizerState::Changed) velocity = p.velocity();
    });
    screen.root->addGestureRecognizer(pinch);
    screen.driver.pinch({160, 284}, c.scale);
    // At least a beginning, a change and an end; an assertion, because front() and back() need a
    // filled vector.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureRecognizerState::Began);
    EXPECT_EQ(states.back(), GestureRecognizerState::Ended);
    EXPECT_NEAR(scales.back(), c.scale, 1e-9);
    // Five equal steps in 0.2 s.
    EXPECT_NEAR(velocity, (c.scale - 1) / 0.2, 1e-3);
  }
}

TEST(GestureTest, DisablingCancelsAGestureInProgress) {
  Screen screen;
  std::vector<std::string> log;
  auto press = recording<ui::LongPressGestureRecognizer>(*screen.target, log);
  screen.driver.down({60, 60});
  screen.driver.wait(0.6);
  // The press began at half a second, so disabling it now reports a cancellation at once, and the
  // lift that follows adds nothing.
  press->setEnabled(false);
  screen.driver.up({60, 60});
  EXPECT_EQ(log, (std::vector<std::string>{"began@10,10", "cancelled@10,10"}));
  press->setEnabled(true);
  screen.driver.longPress({60, 60}, 0.6);
  // The two entries from before, plus the beginning and end of the new press: enabling it again
  // makes the recogniser work as before.
  EXPECT_EQ(log.size(), 4u);
}

}  // namespace

}  // namespace gesture_test
