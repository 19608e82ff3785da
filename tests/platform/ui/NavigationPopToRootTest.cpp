// Popping a stack to its root: from a screen's own appearance that lets the stack go, from inside
// a notification a popped screen observes, and while a slide is still under way. The stack, the
// screens' appearance and the tab bar end as after a quiet pop, and nothing freed is read (these
// cases also run under the sanitizers).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace navigation_pop_to_root_test {

namespace {

constexpr const char* kLeaveNotification = "NavigationPopToRootTestLeave";

// A screen that can do something of its own when it is about to appear.
class PopScreen : public ui::ViewController {
 public:
  std::function<void(PopScreen&)> onWillAppear;
  void viewWillAppear(bool animated) override {
    ui::ViewController::viewWillAppear(animated);
    if (auto act = std::move(onWillAppear)) act(*this);
  }
};

// A screen that pops its stack to the root when the notification comes.
class ObservingScreen : public ui::ViewController {
 public:
  explicit ObservingScreen(bool animated) : animated_(animated) {}
  ~ObservingScreen() override { base::NotificationCenter::defaultCenter().removeObserver(this); }
  void observe() {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    base::NotificationCenter::defaultCenter().addObserver(this, kLeaveNotification, nullptr,
                                                          [weak, animated = animated_](const base::Notification&) {
                                                            auto self = weak.lock();
                                                            if (self && self->navigationController())
                                                              self->navigationController()->popToRootViewController(animated);
                                                          });
  }

 private:
  bool animated_;
};

struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  ui::UiTestDriver driver;
  ~Stage() { window->resignVisible(); }
  void show(std::shared_ptr<ui::ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
  }
};

// A stack that shows the tab bar only at its root.
std::shared_ptr<ui::NavigationController> stackUnderTabs(Stage& stage, std::shared_ptr<ui::ViewController> root) {
  auto tabs = std::make_shared<ui::TabBarController>();
  auto navigation = std::make_shared<ui::NavigationController>(std::move(root));
  tabs->setViewControllers({navigation});
  stage.show(tabs);
  return navigation;
}

std::shared_ptr<ui::ViewController> screenHidingTheBar() {
  auto screen = std::make_shared<ui::ViewController>();
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

TEST(NavigationPopToRootTest, TheRootDismissingItsOwnStackOnAppearingLetsItGoSafely) {
  // As a signed-in introduction does: its root, appearing again, dismisses the stack it is in,
  // whose only owner is the controller that presented it.
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    Stage stage;
    auto base = std::make_shared<ui::ViewController>();
    stage.show(base);
    auto root = std::make_shared<PopScreen>();
    std::weak_ptr<ui::NavigationController> weakNavigation;
    std::vector<std::weak_ptr<ui::ViewController>> pushed;
    {
      auto navigation = std::make_shared<ui::NavigationController>(root);
      for (int i = 0; i < 2; ++i) {
        auto screen = std::make_shared<ui::ViewController>();
        pushed.push_back(screen);
        navigation->pushViewController(screen, false);
      }
      base->presentViewController(navigation, false);
      weakNavigation = navigation;
    }
    root->onWillAppear = [](PopScreen& screen) { screen.dismissViewController(false); };

    // Called through a plain pointer: only the presenter holds the stack.
    ui::NavigationController* navigation = weakNavigation.lock().get();
    const auto popped = navigation->popToRootViewController(animated);
    EXPECT_EQ(popped.size(), 2u);
    stage.driver.finishTransitions();
    EXPECT_EQ(base->presentedViewController(), nullptr);
    EXPECT_TRUE(base->isVisible());
    EXPECT_EQ(weakNavigation.lock(), nullptr) << "the dismissed stack is let go";
    EXPECT_EQ(root->parentViewController(), nullptr);
  }
}

TEST(NavigationPopToRootTest, APoppedScreenPoppingItsStackFromANotificationItObserves) {
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "at once");
    Stage stage;
    auto root = std::make_shared<ui::ViewController>();
    auto navigation = stackUnderTabs(stage, root);
    std::vector<std::weak_ptr<ui::ViewController>> pushed;
    for (int i = 0; i < 3; ++i) {
      auto screen = std::make_shared<ObservingScreen>(animated);
      screen->setHidesBottomBarWhenPushed(true);
      screen->observe();
      pushed.push_back(screen);
      navigation->pushViewController(std::move(screen), false);
    }
    ASSERT_TRUE(navigation->tabBarController()->isTabBarHidden());

    // Every screen observes; the first one called pops them all, itself among them.
    base::NotificationCenter::defaultCenter().post(kLeaveNotification);
    stage.driver.finishTransitions();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(navigation->tabBarController()->isTabBarHidden());
    for (const auto& screen : pushed) EXPECT_EQ(screen.lock(), nullptr) << "a popped screen is let go";
    EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount(kLeaveNotification), 0u);
  }
}

TEST(NavigationPopToRootTest, MidSlideThePopToTheRootEndsTheSlideAndLeavesOnlyTheRoot) {
  struct Case {
    std::string name;
    // Starts a slide on a stack of root, B and C (the tab bar hidden from B on).
    std::function<void(ui::NavigationController&)> slide;
  };
  const std::vector<Case> cases = {
      {"a push slides in", [](ui::NavigationController& n) { n.pushViewController(screenHidingTheBar(), true); }},
      {"a pop slides out", [](ui::NavigationController& n) { n.popViewController(true); }},
      {"a pop to the root slides out", [](ui::NavigationController& n) { n.popToRootViewController(true); }},
  };
  for (const auto& c : cases) {
    for (const bool animated : {false, true}) {
      SCOPED_TRACE(c.name + (animated ? ", popped animated" : ", popped at once"));
      Stage stage;
      auto root = std::make_shared<ui::ViewController>();
      auto navigation = stackUnderTabs(stage, root);
      navigation->pushViewController(screenHidingTheBar(), false);
      navigation->pushViewController(screenHidingTheBar(), false);
      std::vector<std::weak_ptr<ui::ViewController>> others;
      c.slide(*navigation);
      for (const auto& screen : navigation->viewControllers()) {
        if (screen != root) others.push_back(screen);
      }
      stage.driver.wait(ui::ViewController::kTransitionDuration / 2);
      ASSERT_TRUE(navigation->isTransitioning());

      navigation->popToRootViewController(animated);
      stage.driver.finishTransitions();
      stage.driver.finishTransitions();
      EXPECT_FALSE(navigation->isTransitioning());
      ASSERT_EQ(navigation->viewControllers().size(), 1u);
      EXPECT_TRUE(root->isVisible());
      EXPECT_EQ(root->view()->superview(), navigation->view().get());
      EXPECT_EQ(root->view()->frame(), ui::Rect::make(0, ui::NavigationController::kNavigationBarHeight, 320,
                                                      568 - ui::NavigationController::kNavigationBarHeight));
      EXPECT_FALSE(navigation->tabBarController()->isTabBarHidden());
      // The root's view is the only screen left in the stack's view, under the bar.
      size_t screens = 0;
      for (const auto& view : navigation->view()->subviews()) screens += view != navigation->navigationBar();
      EXPECT_EQ(screens, 1u);
      for (const auto& weak : others) {
        auto screen = weak.lock();
        if (!screen) continue;
        EXPECT_FALSE(screen->isOnScreen());
        EXPECT_EQ(screen->parentViewController(), nullptr);
      }
    }
  }
}

}  // namespace

}  // namespace navigation_pop_to_root_test
