#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/DelayedTouchesBeganGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TouchDriver.h"

namespace scroll_view_test {

namespace {

using ui::Point;
using ui::Rect;
using ui::ScrollView;
using ui::Size;
using ui::View;

// Logs delegate calls (scrolls collapsed to one entry per run) and can change the target.
struct Recorder : ui::ScrollViewDelegate {
  std::vector<std::string> calls;
  Point velocity;
  Point target;
  std::optional<Point> overrideTarget;
  std::shared_ptr<View> zoomView;
  int scrolls = 0;
  void add(const std::string& call) {
    if (call == "scroll" && !calls.empty() && calls.back() == "scroll") return;
    calls.push_back(call);
  }
  void scrollViewDidScroll(ScrollView&) override {
    ++scrolls;
    add("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { add("willBeginDragging"); }
  void scrollViewWillEndDragging(ScrollView&, Point v, Point* t) override {
    add("willEndDragging");
    velocity = v;
    if (overrideTarget) *t = *overrideTarget;
    target = *t;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    add(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { add("willBeginDecelerating"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { add("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { add("didEndScrollingAnimation"); }
  void scrollViewDidWheel(ScrollView&, Point from) override {
    add("wheel");
    wheelFrom = from;
  }
  Point wheelFrom;
  View* viewForZoomingInScrollView(ScrollView&) override { return zoomView.get(); }
  void scrollViewDidZoom(ScrollView&) override { add("zoom"); }
  void scrollViewDidEndZooming(ScrollView&, View*, double) override { add("didEndZooming"); }
};

// A full-screen scroll view with a tall (or wide) content.
struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 568));
  ui::TouchDriver driver{root};
  Recorder recorder;
  explicit Fixture(Size content = {320, 2000}) {
    root->addSubview(scroll);
    scroll->setContentSize(content);
    scroll->setDelegate(&recorder);
  }
};

// A view inside that notes what it is told of its touches.
struct TouchLog : View {
  using View::View;
  std::vector<std::string> calls;
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override { calls.push_back("began"); }
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override { calls.push_back("ended"); }
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { calls.push_back("cancelled"); }
};

// Controls keep a touch they got from a drag unless the scroll view says otherwise.
struct TakingScrollView : ScrollView {
  using ScrollView::ScrollView;
  bool touchesShouldCancelInContentView(View*) override { return true; }
};

TEST(ScrollViewTest, ContentTouchesWaitAMomentAndADragTakesThemUnlessAControlAlreadyHasOne) {
  struct Case {
    const char* name;
    bool delays;
    bool controlsGiveUp;
    bool onControl;
    // How long the finger rests before it moves 200 points up.
    double rest;
    // What the view inside saw, and whether the content moved.
    bool highlightedAtDown;
    std::vector<std::string> plainCalls;
    bool scrolled;
  };
  const std::vector<Case> cases = {
      {"a quick drag from a button", true, false, true, 0.05, false, {}, true},
      {"a drag from a held button", true, false, true, 0.2, false, {}, false},
      {"a drag from a held plain view", true, false, false, 0.2, false, {"began", "cancelled"}, true},
      {"a quick drag from a plain view", true, false, false, 0.05, false, {}, true},
      {"no delay: a held button keeps the touch", false, false, true, 0.2, true, {}, false},
      {"no delay, buttons give up: the drag takes it", false, true, true, 0.2, true, {}, true},
      {"no delay, a plain view", false, false, false, 0, false, {"began", "cancelled"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
    std::shared_ptr<ScrollView> scroll = c.controlsGiveUp ? std::make_shared<TakingScrollView>(Rect::make(0, 0, 320, 568))
                                                          : std::make_shared<ScrollView>(Rect::make(0, 0, 320, 568));
    scroll->setContentSize({320, 2000});
    scroll->setDelaysContentTouches(c.delays);
    root->addSubview(scroll);
    auto button = std::make_shared<ui::Button>(Rect::make(10, 300, 200, 60));
    int pressed = 0;
    button->addTarget([&](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
    scroll->addSubview(button);
    auto plain = std::make_shared<TouchLog>(Rect::make(10, 400, 200, 60));
    scroll->addSubview(plain);
    ui::TouchDriver driver{root};

    const Point start = c.onControl ? Point{100, 330} : Point{100, 430};
    driver.down(start);
    EXPECT_EQ(button->isHighlighted(), c.highlightedAtDown);
    driver.wait(c.rest);
    for (int step = 1; step <= 10; ++step) {
      driver.move({start.x, start.y - 20 * step});
      driver.wait(0.01);
    }
    driver.up({start.x, start.y - 200});
    driver.wait(1);
    EXPECT_EQ(scroll->contentOffset().y > 0, c.scrolled);
    EXPECT_EQ(pressed, 0) << "a drag is no press";
    EXPECT_FALSE(button->isHighlighted());
    if (!c.onControl) {
      EXPECT_EQ(plain->calls, c.plainCalls);
    }
  }
}

TEST(ScrollViewTest, AQuickTapReachesTheViewInsideWholeAndAHeldFingerAfterTheDelay) {
  Fixture f;
  auto button = std::make_shared<ui::Button>(Rect::make(10, 300, 200, 60));
  int pressed = 0;
  button->addTarget([&](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
  f.scroll->addSubview(button);
  auto plain = std::make_shared<TouchLog>(Rect::make(10, 400, 200, 60));
  f.scroll->addSubview(plain);

  f.driver.tap({100, 330});
  EXPECT_EQ(pressed, 1);
  f.driver.tap({100, 430});
  EXPECT_EQ(plain->calls, (std::vector<std::string>{"began", "ended"})) << "each told once";

  f.driver.down({100, 330});
  f.driver.wait(ScrollView::kContentTouchDelay / 2);
  EXPECT_FALSE(button->isHighlighted());
  f.driver.wait(ScrollView::kContentTouchDelay);
  EXPECT_TRUE(button->isHighlighted());
  f.driver.up({100, 330});
  EXPECT_EQ(pressed, 2);

}

// A scroll view that notes the touches it gets itself.
struct LoggingScrollView : ScrollView {
  using ScrollView::ScrollView;
  int began = 0;
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override {
    ++began;
    ScrollView::touchesBegan(touches, event);
  }
};

TEST(ScrollViewTest, AFingerOnTheScrollViewItselfIsNotHeld) {
  auto root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  auto scroll = std::make_shared<LoggingScrollView>(Rect::make(0, 0, 320, 568));
  scroll->setContentSize({320, 2000});
  root->addSubview(scroll);
  ui::TouchDriver driver{root};
  driver.down({160, 50});
  EXPECT_EQ(scroll->began, 1);
  driver.up({160, 50});
}

TEST(ScrollViewTest, DragFollowsTheFingerThenDeceleratesWithDelegateCallsInOrder) {
  Fixture f;
  f.driver.drag({160, 400}, {160, 200}, 10, 0.2);  // 1000 points per second upwards
  EXPECT_EQ(f.recorder.calls, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                        "didEndDragging(decelerate)", "willBeginDecelerating"}));
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 200}));
  EXPECT_NEAR(f.recorder.velocity.y, 1.0, 1e-3);  // points per millisecond
  EXPECT_EQ(f.recorder.velocity.x, 0);
  // The deceleration aims where the speed runs out at 0.998 per millisecond.
  EXPECT_NEAR(f.recorder.target.y, 200 + 1000 * 0.499, 0.5);
  EXPECT_TRUE(f.scroll->isDecelerating());

  f.driver.wait(0.2);
  const double partWay = f.scroll->contentOffset().y;
  EXPECT_GT(partWay, 200);
  EXPECT_LT(partWay, f.recorder.target.y);
  f.driver.wait(3);
  EXPECT_EQ(f.recorder.calls.back(), "didEndDecelerating");
  EXPECT_EQ(f.recorder.calls[f.recorder.calls.size() - 2], "scroll");
  EXPECT_EQ(f.scroll->contentOffset().y, f.recorder.target.y);
  EXPECT_FALSE(f.scroll->isDecelerating());
}

// The same fling at the platform's rate, at half of it (the content stops almost where the finger
// let go) and at a rate out of range (kept below 1, so the content still stops).
TEST(ScrollViewTest, ALowerDecelerationRateStopsTheContentSooner) {
  struct Case {
    double rate;
    double reach;  // points past the release for 1 point per millisecond
  };
  const double kept = 0.9999 / (1 - 0.9999);
  for (const Case& c : {Case{ScrollView::kDecelerationRate, 499}, Case{ScrollView::kDecelerationRate / 2, 0.499 / 0.501},
                        Case{2, kept}}) {
    SCOPED_TRACE(c.rate);
    Fixture f({320, 200000});
    f.scroll->setDecelerationRate(c.rate);
    f.driver.drag({160, 400}, {160, 200}, 10, 0.2);
    EXPECT_NEAR(f.recorder.target.y, 200 + c.reach, 0.5);
    f.driver.wait(3);
    EXPECT_NEAR(f.scroll->contentOffset().y, 200 + c.reach, 0.5);
  }
}

TEST(ScrollViewTest, ReleasedPastTheEdgeBouncesBackAndAStillReleaseStops) {
  {
    SCOPED_TRACE("pulled down from the top");
    Fixture f;
    f.driver.down({160, 100});
    f.driver.move({160, 150});
    f.driver.move({160, 200});
    // Past the edge the content moves half as far as the finger.
    EXPECT_EQ(f.scroll->contentOffset(), (Point{0, -50}));
    f.driver.wait(0.5);  // holds still, then lifts
    f.driver.up({160, 200});
    EXPECT_EQ(f.recorder.target, (Point{0, 0}));
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(f.recorder.calls.back(), "didEndDecelerating");
  }
  {
    SCOPED_TRACE("no bouncing");
    Fixture f;
    f.scroll->setBounces(false);
    f.driver.drag({160, 100}, {160, 300}, 5, 0.5);
    EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 0}));
  }
  {
    SCOPED_TRACE("held still before lifting");
    Fixture f;
    f.driver.down({160, 400});
    f.driver.move({160, 300});
    f.driver.wait(0.5);
    f.driver.up({160, 300});
    EXPECT_EQ(f.recorder.calls.back(), "didEndDragging");
    EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 100}));
  }
}

TEST(ScrollViewTest, PagingSettlesOnAPage) {
  struct Case {
    std::string name;
    double from, to, seconds;
    double page;
  };
  // Pages are 320 wide; five of them.
  const std::vector<Case> cases = {
      {"a slow short drag stays", 300, 200, 1.0, 0},
      {"a slow long drag passes half way", 300, 100, 2.0, 1},
      {"a quick flick turns one page", 200, 150, 0.1, 1},
      {"a quick flick back at the start stays", 100, 200, 0.1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Size{1600, 568});
    f.scroll->setPagingEnabled(true);
    f.driver.drag({c.from, 300}, {c.to, 300}, 10, c.seconds);
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset(), (Point{c.page * 320, 0}));
  }
}

// With paging on, a wheel turn (the desktop's wheel or a touchpad's swipe) turns one page as a
// flick does and rests on it; the notches that come while that page is on its way are the same
// turn; from between two pages it goes to the one it turns towards.
TEST(ScrollViewTest, AWheelTurnOfPagesTurnsOnePageAndRestsOnIt) {
  struct Case {
    std::string name;
    Size content;
    double startAt;  // along the paging axis
    Point turn;
    int notches;
    double restsAt;
  };
  // Sideways pages are 320 wide (five of them), upright ones 568 high (three).
  const std::vector<Case> cases = {
      {"sideways: a turn on", {1600, 568}, 0, {40, 0}, 1, 320},
      {"sideways: a burst of notches is one page", {1600, 568}, 320, {40, 0}, 3, 640},
      {"sideways: a turn back", {1600, 568}, 640, {-40, 0}, 1, 320},
      {"sideways: from between two, on", {1600, 568}, 100, {40, 0}, 1, 320},
      {"sideways: from between two, back", {1600, 568}, 100, {-40, 0}, 1, 0},
      {"sideways: nothing before the first page", {1600, 568}, 0, {-40, 0}, 1, 0},
      {"sideways: nothing after the last page", {1600, 568}, 1280, {40, 0}, 1, 1280},
      {"upright: a turn down", {320, 1704}, 0, {0, 40}, 1, 568},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.content);
    f.scroll->setPagingEnabled(true);
    const bool sideways = c.content.width > 320;
    f.scroll->setContentOffset(sideways ? Point{c.startAt, 0} : Point{0, c.startAt});
    f.recorder.calls.clear();
    for (int notch = 0; notch < c.notches; ++notch) EXPECT_TRUE(f.scroll->wheelTurned(c.turn.x, c.turn.y, {160, 300}));
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset(), sideways ? (Point{c.restsAt, 0}) : (Point{0, c.restsAt}));
    const bool moved = c.restsAt != c.startAt;
    const std::vector<std::string> flick = {"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                            "willBeginDecelerating", "scroll", "didEndDecelerating"};
    EXPECT_EQ(f.recorder.calls, moved ? flick : std::vector<std::string>{});
  }
}

// A wheel turn that moved the content is told after its scroll, with where the content stood;
// one that moved nothing (at the top) tells nothing.
TEST(ScrollViewTest, AWheelTurnThatMovedTheContentIsToldWithWhereItStood) {
  Fixture f;
  f.scroll->setContentOffset({0, 100});
  f.recorder.calls.clear();
  EXPECT_TRUE(f.scroll->wheelTurned(0, 40, {160, 300}));
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 140}));
  EXPECT_EQ(f.recorder.calls, (std::vector<std::string>{"scroll", "wheel"}));
  EXPECT_EQ(f.recorder.wheelFrom, (Point{0, 100}));

  f.scroll->setContentOffset({0, 0});
  f.recorder.calls.clear();
  EXPECT_TRUE(f.scroll->wheelTurned(0, -40, {160, 300}));
  EXPECT_EQ(f.recorder.calls, std::vector<std::string>{});
}

// Bursts of the wheel on a pager: notches closer together than a burst's pause turn one page,
// a pager across with nothing scrolling around it takes the up-and-down wheel, and one inside a
// list leaves that wheel to the list.
TEST(ScrollViewTest, TheWheelTurnsAPagerOneWholePagePerBurst) {
  struct Notch {
    double dx, dy;
    bool newBurst;  // after a pause longer than a burst's
  };
  struct Case {
    std::string name;
    std::vector<Notch> notches;
    double page;
  };
  // Pages are 320 wide; five of them. Nothing around the pager scrolls.
  const std::vector<Case> cases = {
      {"three quick notches down turn one page", {{0, 40, true}, {0, 40, false}, {0, 40, false}}, 1},
      {"two bursts turn two pages", {{0, 40, true}, {0, 40, false}, {0, 40, true}}, 2},
      {"the sideways wheel turns the same way", {{40, 0, true}, {40, 0, true}, {-40, 0, true}}, 1},
      {"up at the first page stays", {{0, -40, true}, {-40, 0, true}}, 0},
      {"down past the last page stops there", {{0, 40, true}, {0, 40, true}, {0, 40, true}, {0, 40, true},
                                               {0, 40, true}, {0, 40, true}}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(Size{1600, 568});
    f.scroll->setPagingEnabled(true);
    for (const auto& notch : c.notches) {
      if (notch.newBurst) f.driver.wait(1);
      EXPECT_TRUE(f.scroll->wheelTurned(notch.dx, notch.dy, {160, 300}));
    }
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset(), (Point{c.page * 320, 0}));
    if (c.page > 0) {
      const std::vector<std::string> settled = {"willBeginDecelerating", "scroll", "didEndDecelerating"};
      EXPECT_TRUE(std::search(f.recorder.calls.begin(), f.recorder.calls.end(), settled.begin(), settled.end()) !=
                  f.recorder.calls.end())
          << "the page turned without the calls a settling swipe makes";
    }
  }

  // A pager inside a list leaves the up-and-down wheel to the list and takes the sideways one.
  Fixture list;
  auto pager = std::make_shared<ScrollView>(Rect::make(0, 100, 320, 200));
  pager->setContentSize({960, 200});
  pager->setPagingEnabled(true);
  list.scroll->addSubview(pager);
  EXPECT_FALSE(pager->wheelTurned(0, 40, {160, 150}));
  EXPECT_TRUE(pager->wheelTurned(40, 0, {160, 150}));
  list.driver.wait(1);
  EXPECT_EQ(pager->contentOffset(), (Point{320, 0}));
}

TEST(ScrollViewTest, ADragAlongAnAxisItCannotScrollIsLeftToTheViewsAround) {
  struct Case {
    std::string name;
    Size content;
    Point to;
    bool scrolls;
  };
  const std::vector<Case> cases = {
      {"sideways pages: a vertical drag", {1600, 568}, {160, 450}, false},
      {"sideways pages: a horizontal drag", {1600, 568}, {60, 300}, true},
      {"a tall list: a horizontal drag", {320, 2000}, {10, 300}, false},
      {"a tall list: a vertical drag", {320, 2000}, {160, 150}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.content);
    int outerEvents = 0;
    auto outer = std::make_shared<ui::PanGestureRecognizer>();
    outer->addTarget([&](ui::GestureRecognizer&) { ++outerEvents; });
    f.root->addGestureRecognizer(outer);
    f.driver.drag({160, 300}, c.to, 10, 1.0);
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset() != (Point{0, 0}), c.scrolls);
    EXPECT_EQ(outerEvents > 0, !c.scrolls);
  }
}

TEST(ScrollViewTest, DelegateMayMoveTheTargetAndATouchStopsDeceleration) {
  Fixture f;
  f.recorder.overrideTarget = Point{0, 640};
  f.driver.drag({160, 400}, {160, 200}, 10, 0.2);
  f.driver.wait(3);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 640}));

  // A finger on a decelerating view holds it, and its content gets no tap.
  auto button = std::make_shared<ui::Control>(Rect::make(0, 0, 320, 2000));
  int taps = 0;
  button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
  f.scroll->addSubview(button);
  f.recorder.overrideTarget.reset();
  f.driver.wait(1);
  f.driver.drag({160, 400}, {160, 200}, 10, 0.2);
  f.driver.wait(0.1);
  const double caught = f.scroll->contentOffset().y;
  f.driver.tap(Point{160, 300});
  EXPECT_EQ(taps, 0);
  f.driver.wait(2);
  EXPECT_EQ(f.scroll->contentOffset().y, caught);
  // Once still, taps reach the content; a drag that starts on it cancels its touch.
  f.driver.tap(Point{160, 300});
  EXPECT_EQ(taps, 1);
  f.driver.drag({160, 400}, {160, 300}, 5, 0.5);
  EXPECT_EQ(taps, 1);
}

TEST(ScrollViewTest, AnimatedOffsetInsetsAndScrollRectToVisible) {
  Fixture f;
  f.scroll->setContentOffset({0, 300}, true);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 0}));
  f.driver.wait(ScrollView::kScrollAnimationDuration / 2);
  EXPECT_GT(f.scroll->contentOffset().y, 150);  // eases out
  f.driver.wait(ScrollView::kScrollAnimationDuration);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 300}));
  EXPECT_EQ(f.recorder.calls.back(), "didEndScrollingAnimation");

  f.scroll->setContentInset({64, 0, 49, 0});
  f.scroll->scrollRectToVisible(Rect::make(0, 1990, 10, 10), false);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, 2000 - 568}));
  f.scroll->scrollToTop();
  f.driver.wait(1);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, -64}));
  // Dragging stays within the insets.
  f.scroll->setBounces(false);
  f.driver.drag({160, 100}, {160, 400}, 5, 0.5);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, -64}));
  f.scroll->setScrollEnabled(false);
  f.driver.drag({160, 400}, {160, 100}, 5, 0.5);
  EXPECT_EQ(f.scroll->contentOffset(), (Point{0, -64}));
}

TEST(ScrollViewTest, PinchZoomsTheDelegatesViewWithinTheScales) {
  Fixture f(Size{320, 568});
  f.recorder.zoomView = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  f.scroll->addSubview(f.recorder.zoomView);
  // Without a range of scales the pinch does nothing.
  f.driver.pinch({160, 284}, 2);
  EXPECT_EQ(f.scroll->zoomScale(), 1);
  f.scroll->setMaximumZoomScale(3);
  f.driver.wait(1);
  f.driver.pinch({160, 284}, 2);
  EXPECT_DOUBLE_EQ(f.scroll->zoomScale(), 2);
  EXPECT_EQ(f.scroll->contentSize(), (Size{640, 1136}));
  EXPECT_EQ(f.recorder.zoomView->frame(), Rect::make(0, 0, 640, 1136));
  // The middle stays under the fingers.
  EXPECT_NEAR(f.scroll->contentOffset().x, 160, 1e-6);
  EXPECT_NEAR(f.scroll->contentOffset().y, 284, 1e-6);
  EXPECT_EQ(f.recorder.calls.back(), "didEndZooming");
  f.driver.wait(1);
  f.driver.pinch({160, 284}, 3);
  EXPECT_DOUBLE_EQ(f.scroll->zoomScale(), 3);
}

}  // namespace

}  // namespace scroll_view_test
