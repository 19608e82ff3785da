/*
 * Drives navigation stacks, tab bars, presentations and plain child controllers through real
 * windows and checks what the controllers are told and in what order. Recording controllers write
 * their calls into one log shared through a stage, so calls from different controllers can be
 * compared as a single sequence. A typical test builds a screen, clears the log, makes a change,
 * compares the log at once, then lets the UI driver finish the transition and compares again.
 * Showing a screen through the stage clears the log itself, so whatever is to be checked has to
 * happen afterwards.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TabBarController.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace view_controller_test {

namespace {

using Log = std::vector<std::string>;

// Writes every life-cycle call into a shared log as "name.call(animated)".
class RecordingController : public ui::ViewController {
 public:
  // The name becomes the prefix of every entry. The log is shared with the other controllers of a
  // stage, which is what makes the order between them visible.
  RecordingController(std::string name, std::shared_ptr<Log> log)
      : name_(std::move(name)), log_(std::move(log)) {}

  void viewDidLoad() override { add("load"); }
  void viewWillAppear(bool animated) override { add("willAppear", animated); }
  void viewDidAppear(bool animated) override { add("didAppear", animated); }
  void viewWillDisappear(bool animated) override { add("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { add("didDisappear", animated); }
  void willMoveToParentViewController(ui::ViewController* parent) override {
    add(parent != nullptr ? "willMove(in)" : "willMove(out)");
  }
  void didMoveToParentViewController(ui::ViewController* parent) override {
    add(parent != nullptr ? "didMove(in)" : "didMove(out)");
  }

  // Off by default, so the expected lists of tests about appearance need not include the parent
  // moves that containers also send.
  bool recordMoves = false;

 private:
  void add(const std::string& call) {
    // The filter goes by the text: "willMove(in)" and "didMove(out)" contain "Move" and are
    // dropped unless recording is on, while "load" passes. Appearance calls use the other overload
    // and are not filtered.
    if (call.find("Move") != std::string::npos && !recordMoves) return;
    log_->push_back(name_ + "." + call);
  }
  void add(const std::string& call, bool animated) {
    // The flag is written as a digit, so an animated viewWillAppear on A becomes
    // "A.willAppear(1)".
    log_->push_back(fmt::format("{}.{}({})", name_, call, animated ? 1 : 0));
  }

  std::string name_;
  std::shared_ptr<Log> log_;
};

// A visible window and controllers that log into one list.
struct Stage {
  std::shared_ptr<Log> log = std::make_shared<Log>();
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();

  std::shared_ptr<RecordingController> make(const std::string& name) {
    return std::make_shared<RecordingController>(name, log);
  }
  // Clearing comes last so that the loads and appearances of the first screen are dropped and the
  // log starts with the change under test.
  void show(std::shared_ptr<ui::ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    log->clear();
  }
};

// One row of the table below: a change and the calls it must cause, split at the moment the change
// returns.
struct LifeCycleCase {
  std::string name;
  // Builds the screen, clears the log, then makes the change.
  std::function<void(Stage&)> act;
  // The log as soon as act returns, before any time has passed. For a change without animation
  // this holds the whole sequence.
  Log atOnce;
  // Only the calls added while the transition finishes; empty when nothing was animated.
  Log afterAnimation;
};

TEST(ViewControllerTest, LifeCycleOrderOfPushPopTabsAndPresentation) {
  const std::vector<LifeCycleCase> cases = {
      {"push animated",
       [](Stage& s) {
         auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
         s.show(nav);
         nav->pushViewController(s.make("B"), true);
       },
       {"B.load", "A.willDisappear(1)", "B.willAppear(1)"},
       {"A.didDisappear(1)", "B.didAppear(1)"}},
      {"pop animated",
       [](Stage& s) {
         auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
         nav->pushViewController(s.make("B"), false);
         s.show(nav);
         nav->popViewController(true);
       },
       // A was never on screen: its view loads only now.
       {"A.load", "B.willDisappear(1)", "A.willAppear(1)"},
       {"B.didDisappear(1)", "A.didAppear(1)"}},
      {"pop to root skips the covered middle",
       [](Stage& s) {
         // Here A is shown before the pushes, so its view is already loaded and no "A.load" is
         // expected, unlike in the animated pop above.
         auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
         s.show(nav);
         nav->pushViewController(s.make("B"), false);
         nav->pushViewController(s.make("C"), false);
         // show() cleared the log before the two pushes, so their calls have to be dropped here. B
         // is covered by C when the pop starts and must get no call at all.
         s.log->clear();
         nav->popToRootViewController(false);
       },
       {"C.willDisappear(0)", "A.willAppear(0)", "C.didDisappear(0)", "A.didAppear(0)"},
       {}},
      {"replacing the stack",
       [](Stage& s) {
         auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
         nav->pushViewController(s.make("B"), false);
         s.show(nav);
         // A stays at the bottom and D takes B's place. Only the old and the new top are told; A
         // is neither loaded nor shown.
         nav->setViewControllers({nav->viewControllers().front(), s.make("D")}, false);
       },
       {"D.load", "B.willDisappear(0)", "D.willAppear(0)", "B.didDisappear(0)", "D.didAppear(0)"},
       {}},
      {"tab switch",
       [](Stage& s) {
         auto tabs = std::make_shared<ui::TabBarController>();
         tabs->setViewControllers({s.make("A"), s.make("B")});
         s.show(tabs);
         tabs->setSelectedIndex(1);
       },
       {"B.load", "A.willDisappear(0)", "B.willAppear(0)", "A.didDisappear(0)", "B.didAppear(0)"},
       {}},
      {"tab switch reaches the top of the tab's stack",
       [](Stage& s) {
         auto tabs = std::make_shared<ui::TabBarController>();
         auto second = std::make_shared<ui::NavigationController>(s.make("B"));
         // B is covered before its tab is ever selected, so the switch loads and shows C alone.
         second->pushViewController(s.make("C"), false);
         tabs->setViewControllers({s.make("A"), second});
         s.show(tabs);
         tabs->setSelectedIndex(1);
       },
       {"C.load", "A.willDisappear(0)", "C.willAppear(0)", "A.didDisappear(0)", "C.didAppear(0)"},
       {}},
      {"present animated",
       [](Stage& s) {
         auto root = s.make("A");
         s.show(root);
         // The completion writes into the same log, which proves it runs after both did-calls. It
         // holds its own reference to the log.
         root->presentViewController(s.make("M"), true, [log = s.log] { log->push_back("done"); });
       },
       {"M.load", "A.willDisappear(1)", "M.willAppear(1)"},
       {"A.didDisappear(1)", "M.didAppear(1)", "done"}},
      {"dismiss animated",
       [](Stage& s) {
         auto root = s.make("A");
         s.show(root);
         auto modal = s.make("M");
         root->presentViewController(modal, false);
         s.log->clear();
         // The presented controller is asked to dismiss itself, and A, which stayed loaded
         // underneath, appears again without a second load.
         modal->dismissViewController(true, [log = s.log] { log->push_back("done"); });
       },
       {"M.willDisappear(1)", "A.willAppear(1)"},
       {"M.didDisappear(1)", "A.didAppear(1)", "done"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window and log for each row, so no controller or entry carries over.
    Stage screen;
    c.act(screen);
    EXPECT_EQ(*screen.log, c.atOnce);
    // Without this the second comparison would also see the calls already checked above.
    screen.log->clear();
    ui::UiTestDriver().finishTransitions();
    EXPECT_EQ(*screen.log, c.afterAnimation);
  }
}

TEST(ViewControllerTest, ViewLoadsOnceAndOffScreenChangesCallNoAppearance) {
  Stage s;
  auto a = s.make("A");
  auto nav = std::make_shared<ui::NavigationController>(a);
  // Not in a window: the stack changes, nobody appears.
  nav->pushViewController(s.make("B"), true);
  // The pop follows an animated push directly, with no time passing between them. With no window
  // there are no views to slide, so A is not even loaded.
  nav->popViewController(true);
  EXPECT_EQ(*s.log, Log{});
  EXPECT_FALSE(a->isViewLoaded());

  // The window is set up by hand because show() would clear the very entries this test checks.
  s.window->setRootViewController(nav);
  s.window->makeKeyAndVisible();
  // The view was loaded when the window showed it, so these two calls must add no further
  // "A.load".
  a->view();
  a->view();
  EXPECT_EQ(*s.log, (Log{"A.load", "A.willAppear(0)", "A.didAppear(0)"}));
  EXPECT_TRUE(a->isVisible());
}

TEST(ViewControllerTest, PushedControllerJoinsTheStackAtOnceAndMovesInAfterTheSlide) {
  Stage s;
  auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
  s.show(nav);
  auto b = s.make("B");
  b->recordMoves = true;
  nav->pushViewController(b, true);
  EXPECT_EQ(nav->topViewController(), b.get());
  EXPECT_EQ(b->navigationController(), nav.get());
  EXPECT_TRUE(nav->isTransitioning());
  // The two waits bracket the end of the slide: after 0.3 the move is not yet reported, and after
  // 0.36 in total the transition is over.
  ui::UiTestDriver().wait(0.3);
  EXPECT_EQ(std::count(s.log->begin(), s.log->end(), "B.didMove(in)"), 0);
  ui::UiTestDriver().wait(0.06);
  EXPECT_FALSE(nav->isTransitioning());
  // The move is the last entry, so it comes after the appearance calls and not merely after the
  // slide.
  EXPECT_EQ(s.log->back(), "B.didMove(in)");
  EXPECT_EQ(b->view()->frame().origin.x, 0);
  // The old top's view left the navigation view; the new one fills the content area.
  EXPECT_EQ(nav->viewControllers().front()->view()->superview(), nullptr);
  EXPECT_EQ(b->view()->superview(), nav->view().get());

  s.log->clear();
  // The pop hands back the controller and shortens the stack at once, but the parent relation
  // lasts until the slide has ended.
  auto popped = nav->popViewController(true);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // Until the slide ends the popped controller still knows its navigation controller.
  EXPECT_EQ(b->navigationController(), nav.get());
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(b->navigationController(), nullptr);
  // The moves enclose the appearance calls: willMove(out) comes first, and didMove(out) last, once
  // B has disappeared.
  EXPECT_EQ(*s.log, (Log{"B.willMove(out)", "B.willDisappear(1)", "A.willAppear(1)",
                         "B.didDisappear(1)", "A.didAppear(1)", "B.didMove(out)"}));
  // Only the root is left, and a root cannot be popped, so the answer is null.
  EXPECT_EQ(nav->popViewController(true), nullptr);
}

TEST(ViewControllerTest, PushDuringASlideFinishesTheFirstOne) {
  Stage s;
  auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
  s.show(nav);
  nav->pushViewController(s.make("B"), true);
  nav->pushViewController(s.make("C"), true);
  // The second push first ends the slide to B, so A gets its didDisappear and B its didAppear
  // before C loads. Every will-call is thus matched by its did-call before the next transition
  // starts.
  EXPECT_EQ(*s.log, (Log{"B.load", "A.willDisappear(1)", "B.willAppear(1)", "A.didDisappear(1)",
                         "B.didAppear(1)", "C.load", "B.willDisappear(1)", "C.willAppear(1)"}));
  s.log->clear();
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(*s.log, (Log{"B.didDisappear(1)", "C.didAppear(1)"}));
  EXPECT_EQ(nav->viewControllers().size(), 3u);
}

TEST(ViewControllerTest, BackSwipeFromTheLeftEdgePopsUnlessSwitchedOff) {
  struct Case {
    std::string name;
    bool enabled;
    double startX;
    // The stack starts with A and B, so 1 means that the swipe popped B and 2 that nothing
    // happened.
    size_t stackAfter;
  };
  const std::vector<Case> cases = {
      {"edge swipe pops", true, 5, 1},
      {"switched off", false, 5, 2},
      {"starts away from the edge", true, 60, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
    nav->setNavigationBarHidden(true);
    nav->pushViewController(s.make("B"), false);
    s.show(nav);
    nav->interactivePopGestureRecognizer()->setEnabled(c.enabled);
    ui::UiTestDriver driver;
    driver.swipeRight({c.startX, 300});
    // A swipe that pops starts a transition, which has to run out before the window goes away with
    // the stage.
    driver.finishTransitions();
    EXPECT_EQ(nav->viewControllers().size(), c.stackAfter);
  }
}

TEST(ViewControllerTest, DelegateHearsWillShowAndDidShowAroundTheSlide) {
  struct Delegate : ui::NavigationControllerDelegate {
    Log calls;
    void willShowViewController(ui::NavigationController&, ui::ViewController& c, bool a) override {
      calls.push_back(fmt::format("will {}", a));
    }
    void didShowViewController(ui::NavigationController&, ui::ViewController& c, bool a) override {
      calls.push_back(fmt::format("did {}", a));
    }
  };
  Stage s;
  auto delegate = std::make_shared<Delegate>();
  auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
  // The delegate is in place before the stack is shown, yet the exact list after the push holds
  // one entry, so the root's first appearance is not reported to it.
  nav->setDelegate(delegate);
  s.show(nav);
  nav->pushViewController(s.make("B"), true);
  EXPECT_EQ(delegate->calls, Log{"will true"});
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(delegate->calls, (Log{"will true", "did true"}));
}

TEST(ViewControllerTest, HiddenBarGivesTheWholeViewAndPushedControllersCanHideTheTabBar) {
  Stage s;
  auto root = s.make("A");
  root->setHidesBottomBarWhenPushed(true);  // the root is not pushed: the bar stays
  auto nav = std::make_shared<ui::NavigationController>(root);
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({nav, s.make("X")});
  s.show(tabs);
  // With the bar visible the content starts below it. Hiding the bar must lay the view out again
  // at once, over the full bounds.
  EXPECT_EQ(root->view()->frame().origin.y, ui::NavigationController::kNavigationBarHeight);
  nav->setNavigationBarHidden(true);
  EXPECT_EQ(root->view()->frame(), nav->view()->bounds());
  EXPECT_TRUE(nav->navigationBar()->isHidden());

  EXPECT_FALSE(tabs->isTabBarHidden());
  auto pushed = s.make("B");
  pushed->setHidesBottomBarWhenPushed(true);
  // The same flag that did nothing on the root takes effect here because B is pushed above it, and
  // popping B must bring the tab bar back.
  nav->pushViewController(pushed, false);
  EXPECT_TRUE(tabs->isTabBarHidden());
  nav->popViewController(false);
  EXPECT_FALSE(tabs->isTabBarHidden());
}

// Tabs whose roots hide the bar when pushed, as an app gives every tab: the bar is off every screen
// pushed above such a root, however its stack comes on screen, and a bar drawn by the app in place
// of the platform's is told each time.
TEST(ViewControllerTest, ARootThatHidesTheBarWhenPushedKeepsItOffItsStacksPushedScreens) {
  // Records each value passed to the hook, standing in for an app that draws its own bar and has
  // to follow these calls.
  struct Tabs : ui::TabBarController {
    std::vector<bool> told;
    void didSetTabBarHidden(bool hidden) override { told.push_back(hidden); }
  };
  Stage s;
  std::vector<std::shared_ptr<ui::NavigationController>> stacks;
  for (const char* name : {"A", "B"}) {
    auto root = s.make(name);
    root->setHidesBottomBarWhenPushed(true);
    stacks.push_back(std::make_shared<ui::NavigationController>(root));
  }
  auto tabs = std::make_shared<Tabs>();
  tabs->setViewControllers({stacks[0], stacks[1]});
  s.show(tabs);
  EXPECT_FALSE(tabs->isTabBarHidden()) << "a root alone has the bar";

  // A2 does not set the flag itself; it is the root beneath it that keeps the bar off.
  stacks[0]->pushViewController(s.make("A2"), false);
  EXPECT_TRUE(tabs->isTabBarHidden()) << "a plain screen pushed above the root has the bar";
  // A fatal check, because back() on an empty vector is undefined and must not be reached.
  ASSERT_FALSE(tabs->told.empty());
  EXPECT_TRUE(tabs->told.back());

  // Another tab selected by the app, at its root: the bar is back.
  tabs->setSelectedIndex(1);
  EXPECT_FALSE(tabs->isTabBarHidden());
  EXPECT_FALSE(tabs->told.back());
  // The first tab again, its pushed screen on top: the bar goes with it.
  tabs->setSelectedIndex(0);
  EXPECT_TRUE(tabs->isTabBarHidden()) << "the pushed screen came back under the bar";
  EXPECT_TRUE(tabs->told.back());

  stacks[0]->popViewController(false);
  EXPECT_FALSE(tabs->isTabBarHidden());
  EXPECT_FALSE(tabs->told.back());
  // A stack in a tab not shown leaves the bar to the shown one.
  stacks[1]->pushViewController(s.make("B2"), false);
  EXPECT_FALSE(tabs->isTabBarHidden()) << "a push in a tab out of sight took the bar";
}

TEST(ViewControllerTest, TabBarAsksItsDelegateOnlyForTaps) {
  struct Delegate : ui::TabBarControllerDelegate {
    Log calls;
    bool allow = true;
    bool shouldSelectViewController(ui::TabBarController&, ui::ViewController& c) override {
      // The question is recorded before the answer is given, so a refused tap still leaves a
      // "should" entry, with no "did" after it.
      calls.push_back("should " + c.title());
      return allow;
    }
    void didSelectViewController(ui::TabBarController&, ui::ViewController& c) override {
      calls.push_back("did " + c.title());
    }
  };
  Stage s;
  auto delegate = std::make_shared<Delegate>();
  auto tabs = std::make_shared<ui::TabBarController>();
  std::vector<std::shared_ptr<ui::ViewController>> pages;
  for (const char* title : {"频道", "消息", "我"}) {
    pages.push_back(s.make(title));
    // The taps below find the tab buttons by these titles, so they are set before the pages go
    // into the tab bar.
    pages.back()->setTitle(title);
  }
  tabs->setViewControllers(pages);
  tabs->setDelegate(delegate);
  s.show(tabs);

  tabs->setSelectedIndex(7);  // outside the tabs: nothing changes
  EXPECT_EQ(tabs->selectedIndex(), 0);
  // A valid index set by code changes the selection but must not ask or tell the delegate.
  tabs->setSelectedIndex(2);
  EXPECT_TRUE(delegate->calls.empty());

  ui::UiTestDriver driver;
  driver.tap(*ui::UiTestDriver::findButton(*tabs->tabBar(), "消息"));
  EXPECT_EQ(tabs->selectedViewController(), pages[1].get());
  delegate->allow = false;
  driver.tap(*ui::UiTestDriver::findButton(*tabs->tabBar(), "频道"));
  // The refused tap leaves the selection on index 1, where the first tap had put it.
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(delegate->calls, (Log{"should 消息", "did 消息", "should 频道"}));
  EXPECT_EQ(pages[1]->tabBarController(), tabs.get());
}

TEST(ViewControllerTest, PresentationRelationsRefusalAndDismissingAStack) {
  Stage s;
  auto tabs = std::make_shared<ui::TabBarController>();
  auto inner = s.make("A");
  auto nav = std::make_shared<ui::NavigationController>(inner);
  tabs->setViewControllers({nav});
  s.show(tabs);

  // Presenting from a controller deep inside presents from the root.
  auto intro = s.make("I");
  auto introNav = std::make_shared<ui::NavigationController>(intro);
  int completions = 0;
  inner->presentViewController(introNav, false, [&] { ++completions; });
  // Without animation the completion has already run when the call returns.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(introNav->presentingViewController(), tabs.get());
  // A controller inside the presented stack answers with the presenter of the whole stack, just as
  // the inner one on the other side names what its root presents.
  EXPECT_EQ(intro->presentingViewController(), tabs.get());
  EXPECT_EQ(inner->presentedViewController(), introNav.get());
  EXPECT_EQ(introNav->view()->superview(), s.window.get());
  EXPECT_FALSE(inner->isVisible());

  // A second presentation from the same root is refused.
  inner->presentViewController(s.make("X"), false, [&] { ++completions; });
  // A refused presentation does not run its completion, so the count stays at 1 and a caller
  // cannot rely on being called back.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tabs->presentedViewController(), introNav.get());

  // The presented one presents another; dismissing from the root takes both away.
  auto top = s.make("T");
  intro->presentViewController(top, true);
  ui::UiTestDriver().finishTransitions();
  s.log->clear();
  tabs->dismissViewController(true, [&] { ++completions; });
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(*s.log, (Log{"T.willDisappear(1)", "A.willAppear(1)", "T.didDisappear(1)",
                         "A.didAppear(1)"}));
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(tabs->presentedViewController(), nullptr);
  EXPECT_EQ(top->presentingViewController(), nullptr);
  EXPECT_EQ(introNav->view()->superview(), nullptr);
  EXPECT_EQ(top->view()->superview(), nullptr);
}

TEST(ViewControllerTest, ADismissWithNothingToDismissStillRunsItsCompletionOnTheNextTurn) {
  struct Case {
    std::string name;
    // Builds the stage; answers the controller that is asked to dismiss.
    std::function<std::shared_ptr<ui::ViewController>(Stage&)> build;
  };
  // Four ways to have nothing to dismiss. In the third the root did present, but the picker is
  // already gone when the root is asked.
  const std::vector<Case> cases = {
      {"a root that presents nothing",
       [](Stage& s) {
         auto root = s.make("R");
         s.show(root);
         return std::static_pointer_cast<ui::ViewController>(root);
       }},
      {"a screen inside a stack, nothing presented",
       [](Stage& s) {
         auto top = s.make("B");
         auto nav = std::make_shared<ui::NavigationController>(s.make("A"));
         s.show(nav);
         nav->pushViewController(top, false);
         return std::static_pointer_cast<ui::ViewController>(top);
       }},
      {"a presented screen that its picker has dismissed already",
       [](Stage& s) {
         auto root = s.make("R");
         s.show(root);
         auto picker = s.make("P");
         root->presentViewController(picker, false);
         picker->dismissViewController(false);
         return std::static_pointer_cast<ui::ViewController>(root);
       }},
      {"a controller in no window",
       [](Stage& s) { return std::static_pointer_cast<ui::ViewController>(s.make("N")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    auto asked = c.build(s);
    // Building the stage logs loads and appearances, which would spoil the check that the
    // dismissal causes none.
    s.log->clear();
    int completions = 0;
    asked->dismissViewController(true, [&] { ++completions; });
    // Never during the call: a caller may still be setting up what the completion uses.
    EXPECT_EQ(completions, 0);
    // One turn of the main run loop is enough to deliver the completion. The check after
    // finishTransitions() makes sure it does not run a second time.
    base::RunLoop::main().runOnce();
    EXPECT_EQ(completions, 1);
    ui::UiTestDriver().finishTransitions();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(s.log->empty()) << "nothing appeared or disappeared";
    s.window->resignVisible();
  }
}

TEST(ViewControllerTest, ChildControllersAndLayoutHooks) {
  struct Parent : ui::ViewController {
    Log calls;
    void viewWillLayoutSubviews() override { calls.push_back("willLayout"); }
    void viewDidLayoutSubviews() override { calls.push_back("didLayout"); }
  };
  Stage s;
  auto parent = std::make_shared<Parent>();
  auto child = s.make("C");
  child->recordMoves = true;
  // The adding order is child, then view, then didMove, which the caller has to send itself.
  parent->addChildViewController(child);
  parent->view()->addSubview(child->view());
  child->didMoveToParentViewController(parent.get());
  EXPECT_EQ(child->parentViewController(), parent.get());

  s.show(parent);
  EXPECT_TRUE(child->isVisible());

  parent->view()->setNeedsLayout();
  parent->view()->layoutIfNeeded();
  // show() clears the stage's log but not this list, so the exact pair also means that the hooks
  // had not run before this layout pass.
  EXPECT_EQ(parent->calls, (Log{"willLayout", "didLayout"}));

  s.log->clear();
  // Leaving is the mirror image: the caller sends willMove(nullptr) before taking the view out,
  // and removeFromParentViewController() sends the didMove, as its single entry in the log shows.
  child->willMoveToParentViewController(nullptr);
  child->view()->removeFromSuperview();
  child->removeFromParentViewController();
  EXPECT_EQ(*s.log, (Log{"C.willMove(out)", "C.didMove(out)"}));
  EXPECT_TRUE(parent->childViewControllers().empty());
  EXPECT_EQ(child->parentViewController(), nullptr);
}

}  // namespace

}  // namespace view_controller_test
