// Who has the keyboard: only an input the user can see takes it, an input whose view or screen
// leaves gives it up, and the keyboard's observers who move it from inside a notice do not make
// the keyboard post inside its own post.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace first_responder_test {

namespace {

using ui::Keyboard;
using ui::Rect;

// A screen with one text field.
class FieldScreen : public ui::ViewController {
 public:
  std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  void viewDidLoad() override { view()->addSubview(field); }
};

struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  ui::UiTestDriver driver;
  Stage() { window->makeKeyAndVisible(); }
  ~Stage() {
    if (Keyboard::shared().firstResponder()) Keyboard::shared().firstResponder()->resignFirstResponder(true);
    window->resignVisible();
    driver.wait(1);
  }
};

// Counts how deep the keyboard's will-show notices nest, and runs an action inside each.
struct NoticeDepth {
  int depth = 0;
  int deepest = 0;
  int notices = 0;
  std::function<void()> inside;
  base::NotificationCenter::Token token;
  NoticeDepth() {
    token = base::NotificationCenter::defaultCenter().addObserver(Keyboard::kWillShowNotification,
                                                                  [this](const base::Notification&) {
                                                                    ++notices;
                                                                    ++depth;
                                                                    deepest = std::max(deepest, depth);
                                                                    if (inside) inside();
                                                                    --depth;
                                                                  });
  }
  ~NoticeDepth() { base::NotificationCenter::defaultCenter().removeObserver(token); }
};

TEST(FirstResponderTest, OnlyAnInputInAWindowTakesTheKeyboardAndOneLeavingItGivesItUp) {
  Stage stage;
  auto holder = std::make_shared<ui::View>(Rect::make(0, 0, 320, 300));
  auto field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  holder->addSubview(field);
  EXPECT_FALSE(field->becomeFirstResponder()) << "a field in no window";
  EXPECT_FALSE(Keyboard::shared().isVisible());

  stage.window->addSubview(holder);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(stage.window->firstResponder(), field.get());

  // Its superview leaves the window: the field resigns, unasked, and the keyboard goes.
  struct Refusing : ui::TextFieldDelegate {
    bool textFieldShouldEndEditing(ui::TextField&) override { return false; }
  };
  Refusing refusing;
  field->setDelegate(&refusing);
  holder->removeFromSuperview();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(stage.window->firstResponder(), nullptr);
  EXPECT_FALSE(Keyboard::shared().insertText("typed"));
  EXPECT_EQ(field->text(), "");
  field->setDelegate(nullptr);
}

// A screen that focuses its field as it loads, before it is in a window.
class FocusingScreen : public FieldScreen {
 public:
  void viewDidLoad() override {
    FieldScreen::viewDidLoad();
    field->becomeFirstResponder();
  }
};

TEST(FirstResponderTest, AFieldFocusedAsItsScreenLoadsTakesTheKeyboardOnceTheScreenHasAppeared) {
  Stage stage;
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<FieldScreen>());
  stage.window->setRootViewController(navigation);
  stage.driver.finishTransitions();

  auto shown = std::make_shared<FocusingScreen>();
  navigation->pushViewController(shown, true);
  stage.driver.finishTransitions();
  EXPECT_TRUE(shown->field->isFirstResponder());
  EXPECT_EQ(stage.window->firstResponder(), shown->field.get());

  // Loaded but never shown, then dropped: its wish goes with it, and nothing else is focused
  // when the next screen appears.
  shown->field->resignFirstResponder();
  {
    auto neverShown = std::make_shared<FocusingScreen>();
    neverShown->view();
    EXPECT_FALSE(neverShown->field->isFirstResponder());
  }
  navigation->pushViewController(std::make_shared<FieldScreen>(), true);
  stage.driver.finishTransitions();
  EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);

  // Another field taking the keyboard meanwhile drops the wish of one not yet shown.
  auto late = std::make_shared<FocusingScreen>();
  late->view();
  auto* top = dynamic_cast<FieldScreen*>(navigation->topViewController());
  ASSERT_NE(top, nullptr);
  ASSERT_TRUE(top->field->becomeFirstResponder());
  navigation->pushViewController(late, true);
  stage.driver.finishTransitions();
  EXPECT_FALSE(late->field->isFirstResponder());
  stage.window->setRootViewController(nullptr);
}

TEST(FirstResponderTest, AScreenThatLeavesTheScreenResignsItsInputs) {
  struct Case {
    std::string name;
    // Shows the screen in the stage; answers the change that takes it off the screen.
    std::function<std::function<void()>(Stage&, std::shared_ptr<FieldScreen>)> build;
  };
  const std::vector<Case> cases = {
      {"covered by a push",
       [](Stage& s, std::shared_ptr<FieldScreen> screen) {
         auto navigation = std::make_shared<ui::NavigationController>(screen);
         s.window->setRootViewController(navigation);
         return std::function<void()>([navigation] {
           navigation->pushViewController(std::make_shared<ui::ViewController>(), true);
         });
       }},
      {"popped",
       [](Stage& s, std::shared_ptr<FieldScreen> screen) {
         auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
         navigation->pushViewController(screen, false);
         s.window->setRootViewController(navigation);
         return std::function<void()>([navigation] { navigation->popViewController(true); });
       }},
      {"its tab left",
       [](Stage& s, std::shared_ptr<FieldScreen> screen) {
         auto tabs = std::make_shared<ui::TabBarController>();
         tabs->setViewControllers({screen, std::make_shared<ui::ViewController>()});
         s.window->setRootViewController(tabs);
         return std::function<void()>([tabs] { tabs->setSelectedIndex(1); });
       }},
      {"covered by a presented screen",
       [](Stage& s, std::shared_ptr<FieldScreen> screen) {
         auto navigation = std::make_shared<ui::NavigationController>(screen);
         s.window->setRootViewController(navigation);
         return std::function<void()>([screen] {
           screen->presentViewController(std::make_shared<ui::ViewController>(), true);
         });
       }},
      {"dismissed",
       [](Stage& s, std::shared_ptr<FieldScreen> screen) {
         auto base = std::make_shared<ui::ViewController>();
         s.window->setRootViewController(base);
         base->presentViewController(screen, false);
         return std::function<void()>([screen] { screen->dismissViewController(true); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    auto screen = std::make_shared<FieldScreen>();
    auto leave = c.build(stage, screen);
    ASSERT_TRUE(screen->isVisible());
    ASSERT_TRUE(screen->field->becomeFirstResponder());
    leave();
    // At once, while it slides out: what is typed from now on never lands in it.
    EXPECT_FALSE(screen->field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().insertText("x"));
    stage.driver.finishTransitions();
    EXPECT_FALSE(screen->isOnScreen());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(screen->field->text(), "");
  }
}

TEST(FirstResponderTest, AnObserverMovingTheKeyboardInsideANoticeGetsItsOwnRoundAfterwards) {
  Stage stage;
  auto first = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  auto second = std::make_shared<ui::TextField>(Rect::make(20, 200, 280, 40));
  stage.window->addSubview(first);
  stage.window->addSubview(second);
  NoticeDepth notices;
  // A screen that wants its own field to have every keyboard.
  notices.inside = [&] {
    if (!second->isFirstResponder()) second->becomeFirstResponder();
  };
  ASSERT_TRUE(first->becomeFirstResponder());
  EXPECT_EQ(notices.deepest, 1) << "the keyboard posted inside its own post";
  EXPECT_EQ(notices.notices, 2);
  EXPECT_TRUE(second->isFirstResponder());
  EXPECT_EQ(Keyboard::shared().firstResponder(), second.get());
}

TEST(FirstResponderTest, TwoObserversHandingTheKeyboardBackAndForthComeToAnEnd) {
  // Two screens each taking the keyboard for their own field whenever it shows: the keyboard
  // tells them in turns, never one inside the other, and gives up after a few turns.
  Stage stage;
  auto tapped = std::make_shared<ui::TextField>(Rect::make(20, 50, 280, 40));
  auto first = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  auto second = std::make_shared<ui::TextField>(Rect::make(20, 200, 280, 40));
  for (const auto& field : {tapped, first, second}) stage.window->addSubview(field);
  NoticeDepth notices;
  int grabs = 0;
  // The count only keeps a keyboard that nests from running out of stack.
  notices.inside = [&] {
    if (++grabs > 200) return;
    (first->isFirstResponder() ? second : first)->becomeFirstResponder();
  };
  tapped->becomeFirstResponder();
  EXPECT_EQ(notices.deepest, 1);
  EXPECT_LT(grabs, 20);
  EXPECT_TRUE(Keyboard::shared().isVisible());
}

// A delegate that resigns its field from the question whether it may end (as search screens do):
// the nested resignation leaves the decision to the first one, and the field ends once.
TEST(FirstResponderTest, AFieldResignedFromItsOwnShouldEndQuestionEndsOnce) {
  struct Resigning : ui::TextFieldDelegate {
    int asked = 0;
    int ended = 0;
    bool answer = true;
    bool textFieldShouldEndEditing(ui::TextField& field) override {
      ++asked;
      EXPECT_FALSE(field.resignFirstResponder());
      return answer;
    }
    void textFieldDidEndEditing(ui::TextField&) override { ++ended; }
  };
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "it may end" : "it may not");
    Stage stage;
    auto field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
    stage.window->addSubview(field);
    Resigning delegate;
    delegate.answer = answer;
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Ended from outside, as a tap elsewhere or the back key ends it.
    EXPECT_EQ(Keyboard::shared().endEditing(*stage.window, false), answer);
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_EQ(delegate.ended, answer ? 1 : 0);
    EXPECT_EQ(field->isFirstResponder(), !answer);
    field->setDelegate(nullptr);
  }
}

}  // namespace

}  // namespace first_responder_test
