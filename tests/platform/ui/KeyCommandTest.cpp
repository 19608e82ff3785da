/*
 * Checks what a back key, Escape or Alt+Left, does to whatever the user has in front: an overlay,
 * the typing, or the navigation stack beneath. The tests build a window with a stack of screens,
 * open things over it, send a key press to the window and then look at what closed. A press has to
 * deal with one thing at a time, and the answer of `press` tells whether the key was used.
 * Transitions are finished after a press before anything is counted, because a slide still running
 * would change both the count and the next press.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BackDismissible.h"
#include "ui/KeyCommand.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/PopupMenu.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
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
    // The base class does the actual pop. Without this call the count would rise but the screen
    // would stay on the stack.
    ui::ViewController::navigateBack();
  }
  int backs = 0;
};

// Records the buttons an alert or a sheet reports.
struct KeyCommandButtons : ui::AlertViewDelegate, ui::ActionSheetDelegate {
  // Alerts and sheets write into the same list, in the order they report, so a test can compare it
  // with the exact buttons it expects and notice a second report.
  std::vector<int64_t> clicked;
  void clickedButtonAtIndex(ui::AlertView&, int64_t index) override { clicked.push_back(index); }
  void clickedButtonAtIndex(ui::ActionSheet&, int64_t index) override { clicked.push_back(index); }
};

// A view laid over the window with a way out of its own (a picture browser's kind).
class KeyCommandCover : public ui::View, public ui::BackDismissible {
 public:
  using ui::View::View;
  // Answering true means the key has been used up, so the screen beneath must not go back on the
  // same press. Callers that check the view afterwards hold their own reference, since removal
  // drops the window's.
  bool dismissForBackKey() override {
    removeFromSuperview();
    return true;
  }
};

// A card laid over the window that closes after the typing (an activity card's kind).
class KeyCommandCard : public KeyCommandCover {
 public:
  using KeyCommandCover::KeyCommandCover;
  // Puts the card behind the typing in the closing order: with a focused field beneath it, the
  // first press ends the typing and the second closes the card.
  Layer backLayer() const override { return Layer::Cover; }
};

// A screen presented without a stack, closed by its own cancel (a picker's kind).
class KeyCommandPicker : public ui::ViewController {
 public:
  // This replaces the base behaviour entirely, since there is no stack to pop; the screen has to
  // dismiss itself. It does so without animation.
  void navigateBack() override {
    ++cancels;
    dismissViewController(false);
  }
  int cancels = 0;
};

// A window that each case builds anew, so nothing opened in one case is left on the window of the
// next. The root is set before the window becomes key and visible.
struct KeyCommandStage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  void show(std::shared_ptr<ui::ViewController> root) {
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
  }
};

// Two screens are the fewest that leave something to go back from. The push is not animated, so no
// slide is running when the first key arrives; a press during a slide is refused.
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
  // The fields of a key press are its code, then Alt, Control and Shift. `{Left, true}` is
  // therefore Alt+Left, and `{Escape, false, false, true}` is Shift+Escape. The modifiers have to
  // match exactly: one too many, or Alt with Escape, makes it a different key.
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
    // A refused key has to leave the stack alone, so the size is checked in both directions.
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
         // Both tabs hold a stack of two, so a back that went to the first tab would also find
         // something to pop. Selecting the second makes the difference visible.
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
         // The stack beneath could go back as well, so the pointer returned here shows that the
         // presented one wins.
         first->topViewController()->presentViewController(modal, false);
         return modal;
       },
       true},
      {"a stack holding only its root stays",
       [](KeyCommandStage& s) {
         // This stack is still found as the frontmost one, but with a single screen there is
         // nothing to pop and the press answers false.
         auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
         s.show(navigation);
         return navigation;
       },
       false},
      {"no stack at all",
       [](KeyCommandStage& s) {
         s.show(std::make_shared<ui::ViewController>());
         // The null pointer is typed so that the lambda returns what `build` declares. The test
         // then expects no frontmost stack.
         return std::shared_ptr<ui::NavigationController>();
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCommandStage stage;
    auto expected = c.build(stage);
    EXPECT_EQ(ui::KeyCommand::frontmostNavigation(*stage.window), expected.get());
    // Taken before the press, so a stack that goes back has to lose exactly one screen and a
    // refused press none.
    const size_t before = expected ? expected->viewControllers().size() : 0;
    EXPECT_EQ(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Escape}), c.taken);
    ui::UiTestDriver().finishTransitions();
    if (expected) {
      EXPECT_EQ(expected->viewControllers().size(), c.taken ? before - 1 : before);
    }
  }
}

TEST(KeyCommandTest, TheTopScreenDecidesHowToGoBackAndASlideIsNotInterrupted) {
  KeyCommandStage stage;
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  stage.show(navigation);
  auto screen = std::make_shared<KeyCommandOwnBackScreen>();
  // Animated on purpose: until the transitions are finished, the push is still under way.
  navigation->pushViewController(screen, true);
  // The push still slides: the key waits for it.
  EXPECT_FALSE(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Escape}));
  ui::UiTestDriver().finishTransitions();
  EXPECT_TRUE(ui::KeyCommand::press(*stage.window, {ui::KeyCode::Left, true}));
  ui::UiTestDriver().finishTransitions();
  // One and not two: the press refused during the slide never reached the screen, nor was it kept
  // for later.
  EXPECT_EQ(screen->backs, 1);
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST(KeyCommandTest, TheFrontmostOverlayClosesBeforeTheScreenBeneathGoesBack) {
  struct Case {
    std::string name;
    // Opens the overlay over the stage; answers whether it is still open.
    std::function<std::function<bool()>(KeyCommandStage&, std::shared_ptr<KeyCommandButtons>)> open;
    // The buttons the overlay reported when the key closed it.
    std::vector<int64_t> clicked;
    // Whether the key closes it (an alert without a cancel button stays).
    bool closes = true;
  };
  // The numbers are button indexes. The alert's cancel button is 0. The sheet has two other
  // buttons, 0 and 1, and reports its cancel as 2. Overlays without buttons report nothing, and
  // neither does an alert that stays open.
  const std::vector<Case> cases = {
      {"an alert, as its cancel button",
       [](KeyCommandStage&, std::shared_ptr<KeyCommandButtons> buttons) {
         auto alert = std::make_shared<ui::AlertView>("提示", "删除吗", buttons, "取消", std::vector<std::string>{"确定"});
         alert->show();
         // The lambda keeps its own reference to the alert, so its state can still be asked after
         // it has closed.
         return std::function<bool()>([alert] { return alert->isVisible(); });
       },
       {0}},
      {"an alert without a cancel button stays",
       [](KeyCommandStage&, std::shared_ptr<KeyCommandButtons> buttons) {
         auto alert = std::make_shared<ui::AlertView>("提示", "已发送", buttons, std::nullopt, std::vector<std::string>{"确定"});
         alert->show();
         return std::function<bool()>([alert] { return alert->isVisible(); });
       },
       {},
       false},
      {"an action sheet, as a tap outside it",
       [](KeyCommandStage& s, std::shared_ptr<KeyCommandButtons> buttons) {
         auto sheet = std::make_shared<ui::ActionSheet>("", buttons, "取消", std::nullopt, std::vector<std::string>{"拍照", "相册"});
         sheet->showInView(s.window.get());
         return std::function<bool()>([sheet] { return sheet->isVisible(); });
       },
       {2}},
      {"a pop-up menu",
       [](KeyCommandStage& s, std::shared_ptr<KeyCommandButtons>) {
         ui::PopupMenu::showMenuInView(*s.window, ui::Rect::make(265, 20, 50, 25), {{"扫一扫"}, {"添加好友"}});
         return std::function<bool()>([] { return ui::PopupMenu::current() != nullptr; });
       },
       {}},
      {"the edit menu",
       [](KeyCommandStage& s, std::shared_ptr<KeyCommandButtons>) {
         auto& menu = ui::MenuController::shared();
         menu.setMenuItems({{"复制", [] {}}});
         menu.setTargetRect(ui::Rect::make(0, 200, 100, 20), s.window.get());
         menu.setMenuVisible(true);
         return std::function<bool()>([] { return ui::MenuController::shared().isMenuVisible(); });
       },
       {}},
      {"a browser laid over the window",
       [](KeyCommandStage& s, std::shared_ptr<KeyCommandButtons>) {
         auto cover = std::make_shared<KeyCommandCover>(s.window->bounds());
         s.window->addSubview(cover);
         return std::function<bool()>([cover] { return cover->superview() != nullptr; });
       },
       {}},
      {"a picker presented over the stack",
       [](KeyCommandStage& s, std::shared_ptr<KeyCommandButtons>) {
         auto picker = std::make_shared<KeyCommandPicker>();
         s.window->rootViewController()->presentViewController(picker, false);
         // A picker has no visibility flag of its own here; it counts as open for as long as some
         // controller is presenting it.
         return std::function<bool()>([picker] { return picker->presentingViewController() != nullptr; });
       },
       {}},
  };
  for (const auto& c : cases) {
    // Each overlay is tried with both back keys, on a fresh window and stack each time, because
    // the first key has already closed it.
    for (const ui::KeyPress& key : {ui::KeyPress{ui::KeyCode::Escape}, ui::KeyPress{ui::KeyCode::Left, true}}) {
      SCOPED_TRACE(c.name + (key.alt ? ", Alt+Left" : ", Escape"));
      KeyCommandStage stage;
      auto navigation = keyCommandStackOfTwo();
      stage.show(navigation);
      auto buttons = std::make_shared<KeyCommandButtons>();
      const auto isOpen = c.open(stage, buttons);
      ui::UiTestDriver().finishTransitions();
      ASSERT_TRUE(isOpen());
      // The press goes to the window that is key at this moment instead of assuming the stage's.
      // It has to be taken even by the alert that stays open, since otherwise the screen behind it
      // would go back.
      EXPECT_TRUE(ui::KeyCommand::press(*ui::Window::keyWindow(), key));
      ui::UiTestDriver().finishTransitions();
      EXPECT_EQ(isOpen(), !c.closes);
      EXPECT_EQ(buttons->clicked, c.clicked);
      // Still two screens after the first press: closing the overlay and popping the stack must
      // not happen together.
      EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen beneath went back";
      if (c.closes) {
        // With the overlay gone the key reaches the screen.
        EXPECT_TRUE(ui::KeyCommand::press(*ui::Window::keyWindow(), key));
        ui::UiTestDriver().finishTransitions();
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
      } else if (auto* alert = ui::AlertView::visibleAlert()) {
        // An alert with no cancel button outlasts the key and would still be up in the next round.
        // The reported buttons were compared above, so this click does not disturb them.
        alert->dismissWithClickedButtonIndex(0, false);
      }
      stage.window->resignVisible();
    }
  }
}

TEST(KeyCommandTest, EachPressClosesTheTopmostThingAndTheScreenGoesLast) {
  // What is open over the second screen of a stack of two; each press closes one of them, in the
  // order given ("screen" when the stack went back).
  struct Open {
    // The first case sets these by position, so the order of the first four flags matters: alert,
    // sheet, typing, card.
    bool alert = false;
    bool sheet = false;
    bool typing = false;
    bool card = false;
    // A dismissible view that shows nothing (hidden, or fully transparent).
    bool hiddenCover = false;
    bool transparentCover = false;
  };
  struct Case {
    std::string name;
    Open open;
    // The names have to match the ones `stillOpen` puts together below, and they end with "screen"
    // because the stack goes back last.
    std::vector<std::string> closes;
  };
  // The order depends on what is open, not on when it was opened. The field gets the focus before
  // the card is added, yet "typing" is closed before "card". The covers that show nothing do not
  // appear in the lists at all: the first press passes them by and goes to the screen.
  const std::vector<Case> cases = {
      {"an alert, a sheet, the typing and a card", {true, true, true, true}, {"alert", "sheet", "typing", "card", "screen"}},
      {"the typing of an input bar", {.typing = true}, {"typing", "screen"}},
      {"a card over an input that still types", {.typing = true, .card = true}, {"typing", "card", "screen"}},
      {"a sheet over the typing", {.sheet = true, .typing = true}, {"sheet", "typing", "screen"}},
      {"a hidden dismissible view over the screen", {.hiddenCover = true}, {"screen"}},
      {"a transparent dismissible view over the screen", {.transparentCover = true}, {"screen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyCommandStage stage;
    auto navigation = keyCommandStackOfTwo();
    stage.show(navigation);
    // Only used while setting up. The last press pops this controller, so what is needed
    // afterwards, such as the field, is held by its own pointer.
    ui::View& screen = *navigation->topViewController()->view();
    auto buttons = std::make_shared<KeyCommandButtons>();

    auto field = std::make_shared<ui::TextField>(ui::Rect::make(0, 500, 320, 40));
    screen.addSubview(field);
    if (c.open.typing) {
      ASSERT_TRUE(field->becomeFirstResponder());
    }
    // Created even when the case does not open it, so `stillOpen` can ask for its superview
    // without a null check.
    auto card = std::make_shared<KeyCommandCard>(stage.window->bounds());
    if (c.open.card) stage.window->addSubview(card);
    for (bool hidden : {true, false}) {
      // The first round stands for the hidden cover and the second for the transparent one; a
      // round whose flag is off is skipped.
      if (!(hidden ? c.open.hiddenCover : c.open.transparentCover)) continue;
      auto cover = std::make_shared<KeyCommandCover>(stage.window->bounds());
      if (hidden) cover->setHidden(true);
      else cover->setAlpha(0);
      stage.window->addSubview(cover);
    }
    // Stays null when the case has no sheet, which is why `stillOpen` tests the pointer first. The
    // alert below works the same way.
    std::shared_ptr<ui::ActionSheet> sheet;
    if (c.open.sheet) {
      sheet = std::make_shared<ui::ActionSheet>("", buttons, "取消", std::nullopt, std::vector<std::string>{"拍照"});
      sheet->showInView(stage.window.get());
    }
    std::shared_ptr<ui::AlertView> alert;
    if (c.open.alert) {
      alert = std::make_shared<ui::AlertView>("提示", "删除吗", buttons, "取消", std::vector<std::string>{"确定"});
      alert->show();
    }
    ui::UiTestDriver().finishTransitions();

    // What is still open, topmost first.
    auto stillOpen = [&] {
      std::vector<std::string> open;
      if (alert && alert->isVisible()) open.push_back("alert");
      if (sheet && sheet->isVisible()) open.push_back("sheet");
      if (field->isFirstResponder()) open.push_back("typing");
      if (card->superview() != nullptr) open.push_back("card");
      // "screen" means the second screen is still on the stack, so it is in the list until the
      // very last press.
      if (navigation->viewControllers().size() == 2) open.push_back("screen");
      return open;
    };
    for (const std::string& next : c.closes) {
      SCOPED_TRACE(next);
      auto before = stillOpen();
      // Guards the call to `front` below, which is undefined on an empty vector.
      ASSERT_FALSE(before.empty());
      EXPECT_EQ(before.front(), next);
      EXPECT_TRUE(ui::KeyCommand::press(*ui::Window::keyWindow(), {ui::KeyCode::Escape}));
      ui::UiTestDriver().finishTransitions();
      // Removing only the first entry and comparing the whole list shows that a press closed that
      // one thing and nothing else. With alert, sheet, typing, card and screen open, the first
      // press has to leave sheet, typing, card and screen.
      before.erase(before.begin());
      EXPECT_EQ(stillOpen(), before);
    }
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // Takes the window down before the next case puts up its own.
    stage.window->resignVisible();
  }
}

}  // namespace

}  // namespace key_command_test
