/*
 * Presses, drags and lifts simulated fingers on a ui::Control and checks which events it sends, in
 * which order, and whether it is highlighted at that moment. Tests built on Fixture read the
 * result from its log, where each event adds one entry as it is sent. The others attach their own
 * actions, either to send events from code or to hold the control in a real window that can lose
 * it in the middle of a touch.
 */
#include "ui/Control.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace control_test {

namespace {

using ui::Control;
using ui::ControlEvents;
using ui::Point;
using ui::Rect;
using ui::View;

// A root with a 100x40 control at (100, 100) whose events are logged by name.
struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<Control> control = std::make_shared<Control>(Rect::make(100, 100, 100, 40));
  // Members are built in the order they are declared, so root has to stay above the driver that
  // takes it.
  ui::TouchDriver driver{root};
  std::vector<std::string> log;
  Fixture() {
    root->addSubview(control);
    const std::pair<ControlEvents, const char*> names[] = {
        {ControlEvents::TouchDown, "down"},           {ControlEvents::TouchDownRepeat, "repeat"},
        {ControlEvents::TouchDragInside, "in"},       {ControlEvents::TouchDragOutside, "out"},
        {ControlEvents::TouchDragEnter, "enter"},     {ControlEvents::TouchDragExit, "exit"},
        {ControlEvents::TouchUpInside, "up inside"},  {ControlEvents::TouchUpOutside, "up outside"},
        {ControlEvents::TouchCancel, "cancel"},
    };
    // Each action captures this, so a Fixture must stay where it was built. A plus sign after the
    // name records that the control was highlighted while the action ran: "down+" is a press seen
    // highlighted, "up inside" a lift seen after the highlight had gone.
    for (const auto& [event, name] : names) {
      control->addTarget([this, name = std::string(name)](Control& c) {
        log.push_back(name + (c.isHighlighted() ? "+" : ""));
      }, event);
    }
  }
};

TEST(ControlTest, TrackingSendsEventsAndHighlightsWhileInside) {
  Fixture f;
  f.driver.tap(Point{150, 120});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down+", "up inside"}));
  EXPECT_FALSE(f.control->isHighlighted());

  // Out past the 70-point slop and back in, then lifted outside.
  f.log.clear();
  // A second passes so that the next press counts as a new one. Straight after the tap it would
  // add a "repeat+" entry, as in QuickSecondTapRepeatsTouchDown.
  f.driver.wait(1);
  f.driver.down({150, 120});
  // The control covers y 100 to 140. At 150 the finger is 10 points below it, within the slop, so
  // the move still counts as inside and the highlight stays.
  f.driver.move({150, 150});
  // At 300 the finger is 160 points below the lower edge, beyond the slop. The log shows the order
  // kept on a crossing: the drag event first, then the exit or enter that goes with it.
  f.driver.move({150, 300});
  EXPECT_FALSE(f.control->isHighlighted());
  f.driver.move({150, 130});
  f.driver.move({150, 400});
  f.driver.up({150, 400});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down+", "in+", "out", "exit", "in+", "enter+", "out", "exit",
                                             "up outside"}));
}

// A screen that goes away while a finger holds one of its buttons (it popped itself under the
// finger) takes the button's action with it: the finger lifting sends nothing, since whoever the
// action calls may be gone with the screen. A button that stays sends its action as ever.
TEST(ControlTest, AControlWhoseScreenWentAwayUnderTheFingerSendsNoAction) {
  for (const bool screenGoes : {false, true}) {
    SCOPED_TRACE(screenGoes ? "the screen goes" : "the screen stays");
    auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto screen = std::make_shared<View>(Rect::make(0, 0, 320, 568));
    window->addSubview(screen);
    auto button = std::make_shared<Control>(Rect::make(100, 100, 100, 40));
    screen->addSubview(button);
    std::vector<std::string> sent;
    button->addTarget([&sent](Control&) { sent.push_back("up inside"); }, ControlEvents::TouchUpInside);
    button->addTarget([&sent](Control&) { sent.push_back("up outside"); }, ControlEvents::TouchUpOutside);
    ui::UiTestDriver driver;
    // The touch goes in through the window system rather than a TouchDriver, so the lift below can
    // be sent with the same touch number, 1, after the view under the finger has gone.
    ui::Window::sendTouch(1, {150, 120}, ui::TouchPhase::Began);
    driver.wait(1);
    if (screenGoes) {
      // Taking the screen out of the window is not enough to let it go: the test drops its own
      // references to the screen and the button as well, so that it does not keep either alive
      // until the lift.
      screen->removeFromSuperview();
      screen.reset();
      button.reset();
    }
    ui::Window::sendTouch(1, {150, 120}, ui::TouchPhase::Ended);
    driver.wait(0);
    EXPECT_EQ(sent, screenGoes ? std::vector<std::string>{} : std::vector<std::string>{"up inside"});
  }
}

TEST(ControlTest, QuickSecondTapRepeatsTouchDown) {
  Fixture f;
  f.driver.doubleTap({150, 120});
  // The second press sends TouchDown and then TouchDownRepeat, so an action on TouchDown runs for
  // both taps of a double tap.
  EXPECT_EQ(f.log, (std::vector<std::string>{"down+", "up inside", "down+", "repeat+", "up inside"}));
}

TEST(ControlTest, DisabledControlPassesTouchesToItsSuperview) {
  class Catcher : public View {
   public:
    using View::View;
    int began = 0;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override { ++began; }
  };
  Fixture f;
  auto catcher = std::make_shared<Catcher>(Rect::make(0, 0, 320, 568));
  f.root->addSubview(catcher);
  // This moves the control out of the root and into the catcher. The catcher starts at the origin,
  // so the control keeps its place on screen and the tap at (150, 120) still lands on it.
  catcher->addSubview(f.control);
  f.control->setEnabled(false);
  EXPECT_EQ(f.control->state(), ui::ControlState::Disabled);
  f.driver.tap(Point{150, 120});
  EXPECT_TRUE(f.log.empty());
  EXPECT_EQ(catcher->began, 1);
}

TEST(ControlTest, TargetsAreAddedOnceAndRemovedByNameOrEvent) {
  auto control = std::make_shared<Control>(Rect::make(0, 0, 10, 10));
  std::vector<std::string> log;
  int owner = 0;
  control->addTarget(&owner, "mine", [&](Control&) { log.push_back("mine"); }, ControlEvents::TouchUpInside);
  // Owner, name and event together identify a target. The same three given again add nothing, and
  // the first action stays: the log holds "mine" and not "again".
  control->addTarget(&owner, "mine", [&](Control&) { log.push_back("again"); }, ControlEvents::TouchUpInside);
  control->addTarget(&owner, "theirs", [&](Control&) { log.push_back("theirs"); },
                     ControlEvents::TouchUpInside | ControlEvents::ValueChanged);
  control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
  EXPECT_EQ(log, (std::vector<std::string>{"mine", "theirs"}));

  log.clear();
  control->removeTarget(&owner, "mine", ControlEvents::TouchUpInside);
  // "theirs" was added for two events and is removed for one, so it still answers ValueChanged.
  // That leaves one entry in the log after both events are sent.
  control->removeTarget(&owner, "theirs", ControlEvents::TouchUpInside);
  control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
  control->sendActionsForControlEvents(ControlEvents::ValueChanged);
  EXPECT_EQ(log, (std::vector<std::string>{"theirs"}));
  EXPECT_FALSE(control->hasActionsForControlEvents(ControlEvents::TouchUpInside));
}

TEST(ControlTest, ExclusiveTouchKeepsASecondFingerAway) {
  Fixture f;
  auto other = std::make_shared<Control>(Rect::make(100, 300, 100, 40));
  f.root->addSubview(other);
  int otherDowns = 0;
  other->addTarget([&](Control&) { ++otherDowns; }, ControlEvents::TouchDown);
  f.control->setExclusiveTouch(true);
  f.driver.down({150, 120}, 0);
  f.driver.down({150, 320}, 1);
  EXPECT_EQ(otherDowns, 0);
  f.driver.up({150, 120}, 0);
  f.driver.up({150, 320}, 1);
  // The same two presses are repeated without the flag. Now the second finger reaches the other
  // control, which shows that the zero above came from exclusive touch and not from a press that
  // missed.
  f.control->setExclusiveTouch(false);
  f.driver.down({150, 120}, 0);
  f.driver.down({150, 320}, 1);
  EXPECT_EQ(otherDowns, 1);
  f.driver.up({150, 120}, 0);
  f.driver.up({150, 320}, 1);
}

}  // namespace

}  // namespace control_test
