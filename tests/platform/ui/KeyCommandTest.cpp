#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/KeyCommand.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace key_command_test {

namespace {

// A screen with its own way back: it counts the requests and pops itself.
class KeyCommandOwnBackScreen : public ui::ViewController {
 public:
  void navigateBack() override {
    ++backs;
    ui::ViewController::navigateBack();
  }
  int backs = 0;
};

struct KeyCommandStage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  void show(std::shared_ptr<ui::ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
  }
};

std::shared_ptr<ui::NavigationController> keyCommandStackOfTwo() {
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
  return navigation;
}

TEST(KeyCommandTest, EscapeAndAltLeftGoBackOtherKeysDoNot) {
  struct Case {
    std::string name;
    ui::KeyPress key;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"Escape", {ui::KeyCode::Escape}, true},
      {"Alt+Left", {ui::KeyCode::Left, true}, true},
      {"Left alone", {ui::KeyCode::Left}, false},
      {"Alt+Right", {ui::KeyCode::Right, true}, false},
      {"Control+Alt+Left", {ui::KeyCode::Left, true, true}, false},
      {"Shift+Escape", {ui::KeyCode::Escape, false, false, true}, false},
      {"Alt+Escape", {ui::KeyCode::Escape, true}, false},
      {"another key", {ui::KeyCode::Other}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCommandStage stage;
    auto navigation = keyCommandStackOfTwo();
    stage.show(navigation);
    EXPECT_EQ(ui::KeyCommand::press(*stage.window, c.key), c.taken);
    ui::UiTestDriver().finishTransitions();
    EXPECT_EQ(navigation->viewControllers().size(), c.taken ? 1u : 2u);
  }
}

TEST(KeyCommandTest, BackReachesTheStackTheUserSeesAndAsksItsTopScreen) {
  struct Case {
    std::string name;
    // Builds the window's controllers; answers the stack that should go back (or none).
    std::function<std::shared_ptr<ui::NavigationController>(KeyCommandStage&)> build;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"the selected tab's stack",
       [](KeyCommandStage& s) {
         auto tabs = std::make_shared<ui::TabBarController>();
         auto first = keyCommandStackOfTwo();
         auto second = keyCommandStackOfTwo();
         tabs->setViewControllers({first, second});
         s.show(tabs);
         tabs->setSelectedIndex(1);
         return second;
       },
       true},
      {"a stack presented over the tabs",
       [](KeyCommandStage& s) {
         auto tabs = std::make_shared<ui::TabBarController>();
         auto first = keyCommandStackOfTwo();
         tabs->setViewControllers({first});
         s.show(tabs);
         auto modal = keyCommandStackOfTwo();
         first->topViewController()->presentViewController(modal, false);
         return modal;
       },
       true},
      {"a stack holding only its root stays",
       [](KeyCommandStage& s) {
         auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
         s.show(navigation);
         return navigation;
       },
       false},
      {"no stack at all",
       [](KeyCommandStage& s) {
         s.show(std::make_shared<ui::ViewController>());
         return std::shared_ptr<ui::NavigationController>();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCommandStage stage;
    auto expected = c.build(stage);
    EXPECT_EQ(ui::KeyCommand::frontmostNavigation(*stage.window), expected.get());
    const size_t before = expected ? expected->viewControllers().size() : 0;
    EXPECT_EQ(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Escape}), c.taken);
    ui::UiTestDriver().finishTransitions();
    if (expected) EXPECT_EQ(expected->viewControllers().size(), c.taken ? before - 1 : before);
  }
}

TEST(KeyCommandTest, TheTopScreenDecidesHowToGoBackAndASlideIsNotInterrupted) {
  KeyCommandStage stage;
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  stage.show(navigation);
  auto screen = std::make_shared<KeyCommandOwnBackScreen>();
  navigation->pushViewController(screen, true);
  // The push still slides: the key waits for it.
  EXPECT_FALSE(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Escape}));
  ui::UiTestDriver().finishTransitions();
  EXPECT_TRUE(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Left, true}));
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(screen->backs, 1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace

}  // namespace key_command_test
