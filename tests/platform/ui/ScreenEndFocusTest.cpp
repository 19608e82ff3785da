// A field keeps the keyboard only while its screen is shown: every way a screen leaves (popped,
// taken off its stack under others, dismissed, its tab left, the screen itself ended while
// something still holds its view) takes the focus with it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace screen_end_focus_test {

namespace {

// A screen with one field.
class FieldScreen : public ui::ViewController {
 public:
  // The field is made when the view loads and is null before that, so the test reads it only after
  // a case has shown the screen.
  void viewDidLoad() override {
    ui::ViewController::viewDidLoad();
    field = std::make_shared<ui::TextField>(ui::Rect::make(20, 100, 280, 40));
    view()->addSubview(field);
  }
  std::shared_ptr<ui::TextField> field;
};

// A key window with two tabs, each a navigation stack over a plain root screen. Each case gets its
// own, so no stack or selected tab carries over.
struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  ui::UiTestDriver driver;
  std::shared_ptr<ui::TabBarController> tabs = std::make_shared<ui::TabBarController>();
  std::shared_ptr<ui::NavigationController> first =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<ui::NavigationController> second =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  Stage() {
    tabs->setViewControllers({first, second});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
  }
  // The keyboard is shared by the whole process. Giving up any focus left by a failed case keeps
  // it from reaching the next one, and this runs even when an ASSERT leaves the test early.
  ~Stage() {
    if (auto* input = ui::Keyboard::shared().firstResponder()) input->resignFirstResponder(true);
    window->resignVisible();
  }
};

struct Case {
  std::string name;
  // Shows the screen (its field then takes the focus), then makes it leave.
  std::function<void(Stage&, std::shared_ptr<FieldScreen>)> show;
  // Takes a weak pointer so that the step itself does not keep the screen alive.
  std::function<void(Stage&, std::weak_ptr<FieldScreen>)> leave;
};

// The common way in for the cases that use the first tab's stack. Once the caller drops its own
// reference, the stack is what holds the screen.
void pushed(Stage& stage, std::shared_ptr<FieldScreen> screen) {
  stage.first->pushViewController(std::move(screen), false);
  stage.driver.finishTransitions();
}

TEST(ScreenEndFocusTest, AFieldOfAScreenThatLeftHasNoFocus) {
  const std::vector<Case> cases = {
      {"popped", pushed,
       [](Stage& stage, std::weak_ptr<FieldScreen>) {
         stage.first->popViewController(true);
         stage.driver.finishTransitions();
       }},
      {"the stack set to its root", pushed,
       [](Stage& stage, std::weak_ptr<FieldScreen>) {
         // Keeps only the bottom controller, so the screen goes without a pop being asked for.
         stage.first->setViewControllers({stage.first->viewControllers().front()}, false);
         stage.driver.finishTransitions();
       }},
      {"popped to the root", pushed,
       [](Stage& stage, std::weak_ptr<FieldScreen>) {
         stage.first->popToRootViewController(false);
         stage.driver.finishTransitions();
       }},
      {"its tab left", pushed,
       [](Stage& stage, std::weak_ptr<FieldScreen>) {
         // The screen stays on the first tab's stack here, still alive and merely out of sight, so
         // the focus has to go because of the tab change alone.
         stage.tabs->setSelectedIndex(1);
         stage.driver.finishTransitions();
       }},
      {"dismissed",
       [](Stage& stage, std::shared_ptr<FieldScreen> screen) {
         stage.tabs->presentViewController(std::move(screen), false);
         stage.driver.finishTransitions();
       },
       [](Stage& stage, std::weak_ptr<FieldScreen>) {
         stage.tabs->dismissViewController(false);
         stage.driver.finishTransitions();
       }},
      {"ended while its view stays in the window",
       [](Stage& stage, std::shared_ptr<FieldScreen> screen) { stage.window->addSubview(screen->view()); },
       [](Stage&, std::weak_ptr<FieldScreen>) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    std::shared_ptr<ui::TextField> field;
    {
      auto screen = std::make_shared<FieldScreen>();
      c.show(stage, screen);
      // Holding the field separately lets it be questioned after its screen is gone.
      field = screen->field;
      // Without focus at this point the checks below would pass without proving anything.
      ASSERT_TRUE(field->becomeFirstResponder());
      std::weak_ptr<FieldScreen> weak = screen;
      // Drops the test's own reference before the leaving step. A pushed or presented screen lives
      // on through its container; in the last case only the view is held by the window, so the
      // screen ends right here and its leave step has nothing to do.
      screen.reset();
      c.leave(stage, weak);
    }
    EXPECT_FALSE(field->isFirstResponder());
    // The field and the keyboard are asked separately, since one could let go while the other
    // still remembers the focus.
    EXPECT_EQ(ui::Keyboard::shared().firstResponder(), nullptr);
    // Typing with nobody focused must reach no one, so the field still has the empty text it
    // started with.
    ui::Keyboard::shared().insertText("@");
    EXPECT_EQ(field->text(), "");
  }
}

}  // namespace

}  // namespace screen_end_focus_test
