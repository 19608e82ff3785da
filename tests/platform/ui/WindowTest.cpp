#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace window_test {

namespace {

std::shared_ptr<ui::Button> tapCounter(ui::Window& window, int& taps) {
  auto button = std::make_shared<ui::Button>(window.bounds());
  button->addTarget([&taps](ui::Control&) { ++taps; }, ui::ControlEvents::TouchUpInside);
  window.addSubview(button);
  return button;
}

TEST(WindowTest, ScreenDefaultsAndTheViewsWindow) {
  EXPECT_EQ(ui::Screen::main().bounds(), ui::Rect::make(0, 0, 320, 568));
  EXPECT_EQ(ui::Screen::main().scale(), 2);

  auto window = std::make_shared<ui::Window>();
  EXPECT_EQ(window->frame(), ui::Screen::main().bounds());
  EXPECT_TRUE(window->isHidden());
  auto outer = std::make_shared<ui::View>(ui::Rect::make(0, 0, 100, 100));
  auto inner = std::make_shared<ui::View>(ui::Rect::make(0, 0, 10, 10));
  outer->addSubview(inner);
  EXPECT_EQ(inner->window(), nullptr);
  window->addSubview(outer);
  EXPECT_EQ(inner->window(), window.get());
  EXPECT_EQ(window->window(), window.get());
  outer->removeFromSuperview();
  EXPECT_EQ(inner->window(), nullptr);

  ui::Screen::main().setSize({375, 667});
  ui::Screen::main().setScale(3);
  EXPECT_EQ(ui::Window().frame(), ui::Rect::make(0, 0, 375, 667));
}

TEST(WindowTest, TouchesGoToTheTopmostWindowThatTakesThem) {
  struct Case {
    std::string name;
    double overlayLevel;
    bool overlayTakesTouches;
    bool overlayShown;
    int appTaps;
    int overlayTaps;
  };
  const std::vector<Case> cases = {
      {"an alert-level overlay over the app", ui::kWindowLevelAlert, true, true, 0, 1},
      {"a toast window that lets touches through", ui::kWindowLevelAlert, false, true, 1, 0},
      {"a hidden overlay", ui::kWindowLevelAlert, true, false, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto app = std::make_shared<ui::Window>();
    auto overlay = std::make_shared<ui::Window>();
    overlay->setWindowLevel(c.overlayLevel);
    overlay->setUserInteractionEnabled(c.overlayTakesTouches);
    int appTaps = 0;
    int overlayTaps = 0;
    auto appButton = tapCounter(*app, appTaps);
    auto overlayButton = tapCounter(*overlay, overlayTaps);
    // The overlay is shown first: its level, not the order, puts it on top.
    if (c.overlayShown) overlay->makeVisible();
    app->makeKeyAndVisible();
    ui::UiTestDriver().tap(ui::Point{100, 100});
    EXPECT_EQ(appTaps, c.appTaps);
    EXPECT_EQ(overlayTaps, c.overlayTaps);
  }
}

// The wheel moves the innermost scroll view under the pointer that can scroll, also through a
// view inside it; a window on top takes it first, and outside every scroll view nothing moves.
TEST(WindowTest, TheWheelScrollsTheInnermostScrollViewUnderThePointer) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto outer = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, 320, 400));
  outer->setContentSize({320, 2000});
  auto inner = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 0, 320, 100));
  inner->setContentSize({320, 1000});
  auto label = std::make_shared<ui::View>(ui::Rect::make(10, 10, 50, 20));
  inner->addSubview(label);
  outer->addSubview(inner);
  window->addSubview(outer);

  EXPECT_TRUE(ui::Window::sendWheel({20, 20}, 0, 40));
  EXPECT_EQ(inner->contentOffset().y, 40);
  EXPECT_EQ(outer->contentOffset().y, 0);
  // The inner one stopped: the wheel reaches the one around it.
  inner->setScrollEnabled(false);
  EXPECT_TRUE(ui::Window::sendWheel({20, 20}, 0, 40));
  EXPECT_EQ(outer->contentOffset().y, 40);
  EXPECT_FALSE(ui::Window::sendWheel({20, 500}, 0, 40));

  // A pager that turns sideways only, inside the list: the list takes the wheel's turn down, the
  // pager the turn sideways.
  auto pager = std::make_shared<ui::ScrollView>(ui::Rect::make(0, 100, 320, 200));
  pager->setContentSize({960, 200});
  pager->setPagingEnabled(true);
  outer->addSubview(pager);
  EXPECT_TRUE(ui::Window::sendWheel({20, 150}, 0, 40));
  EXPECT_EQ(outer->contentOffset().y, 80);
  EXPECT_EQ(pager->contentOffset().y, 0);
  EXPECT_TRUE(ui::Window::sendWheel({20, 150}, 60, 0));
  ui::UiTestDriver().wait(1);
  EXPECT_EQ(pager->contentOffset().x, 320) << "the pager turned no page";
  EXPECT_EQ(outer->contentOffset().y, 80);
  pager->removeFromSuperview();

  // A window over the list takes the wheel where it covers it.
  auto cover = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 200));
  cover->setWindowLevel(ui::kWindowLevelAlert);
  cover->makeKeyAndVisible();
  EXPECT_FALSE(ui::Window::sendWheel({20, 150}, 0, 40));
  EXPECT_EQ(outer->contentOffset().y, 80);
  cover->resignVisible();
  window->resignVisible();
}

TEST(WindowTest, StackingOrderAndKeyWindow) {
  auto low = std::make_shared<ui::Window>();
  auto high = std::make_shared<ui::Window>();
  auto alert = std::make_shared<ui::Window>();
  alert->setWindowLevel(ui::kWindowLevelAlert);
  alert->makeKeyAndVisible();
  high->makeVisible();
  low->makeKeyAndVisible();  // later within its level: on top of `high`
  EXPECT_EQ(ui::Window::windows(), (std::vector<ui::Window*>{high.get(), low.get(), alert.get()}));
  EXPECT_TRUE(low->isKeyWindow());
  EXPECT_FALSE(alert->isKeyWindow());

  // A key window that goes hands key status to the topmost normal window left.
  low->resignVisible();
  EXPECT_EQ(ui::Window::keyWindow(), high.get());
  high.reset();
  EXPECT_EQ(ui::Window::keyWindow(), nullptr);
}

TEST(WindowTest, FirstResponderStorage) {
  ui::Window window;
  auto field = std::make_shared<ui::View>();
  window.addSubview(field);
  EXPECT_EQ(window.firstResponder(), nullptr);
  window.setFirstResponder(field.get());
  EXPECT_EQ(window.firstResponder(), field.get());
}

}  // namespace

}  // namespace window_test
