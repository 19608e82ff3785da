// A tap a control acts on while a field is being edited: the field commits its text and gives up
// the focus before the control's action runs, on a screen that puts the keyboard away on its own
// taps and on one that does not, for a button and for a control of another kind alike.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace control_ends_editing_test {

namespace {

using ui::Control;
using ui::ControlEvents;
using ui::Keyboard;
using ui::Rect;
using ui::TextField;

struct Vetoing : ui::TextFieldDelegate {
  bool allowEnd = true;
  int ended = 0;
  bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
  void textFieldDidEndEditing(TextField&) override { ++ended; }
};

// A window with a field and, below it, a button and a plain control; the screen's own tap that
// puts the keyboard away, when asked for, lies on the window's content view.
struct Screen {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ui::View> content = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect::make(20, 100, 280, 40));
  std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(Rect::make(20, 200, 100, 40));
  std::shared_ptr<Control> plain = std::make_shared<Control>(Rect::make(20, 300, 100, 40));
  std::shared_ptr<ui::TapGestureRecognizer> awayTap;
  ui::TouchDriver driver{window};
  Vetoing delegate;
  // What the field held, and whether it still edited, as each action ran.
  std::vector<std::string> seen;

  explicit Screen(bool putsKeyboardAwayOnTaps) {
    window->makeKeyAndVisible();
    window->addSubview(content);
    content->addSubview(field);
    content->addSubview(button);
    content->addSubview(plain);
    field->setDelegate(&delegate);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    for (Control* control : {static_cast<Control*>(button.get()), plain.get()}) {
      control->addTarget([this](Control&) {
        seen.push_back(field->text() + (field->isFirstResponder() ? " editing" : " ended") +
                       (field->hasMarkedText() ? " composing" : ""));
      }, ControlEvents::TouchUpInside);
    }
    if (putsKeyboardAwayOnTaps) {
      awayTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { field->resignFirstResponder(); });
      awayTap->setCancelsTouchesInView(false);
      content->addGestureRecognizer(awayTap);
    }
  }
  ~Screen() {
    field->resignFirstResponder(true);
    window->setHidden(true);
  }
  // The field being edited with "你好" typed and "ma" still being composed by the input method.
  void editing() {
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::shared().insertText("你好"));
    ASSERT_TRUE(Keyboard::shared().setMarkedText("ma", {2, 0}));
  }
};

TEST(ControlEndsEditingTest, TheFieldCommitsAndEndsBeforeTheControlActs) {
  struct Case {
    const char* what;
    bool putsKeyboardAwayOnTaps;
    bool plainControl;
  };
  const Case cases[] = {
      {"a button on a screen that puts the keyboard away on its taps", true, false},
      {"a button on a screen that does not", false, false},
      {"a control of another kind, on a screen that puts the keyboard away", true, true},
      {"a control of another kind, on a screen that does not", false, true},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    Screen screen(one.putsKeyboardAwayOnTaps);
    screen.editing();
    screen.driver.tap(one.plainControl ? static_cast<const ui::View&>(*screen.plain) : *screen.button);
    EXPECT_EQ(screen.seen, std::vector<std::string>{"你好ma ended"});
    EXPECT_EQ(Keyboard::shared().firstResponder(), nullptr);
    EXPECT_EQ(screen.delegate.ended, 1);
  }
}

TEST(ControlEndsEditingTest, WhatLeavesTheEditingAlone) {
  {
    SCOPED_TRACE("the field's own clear button clears it and it goes on editing");
    Screen screen(true);
    screen.editing();
    ASSERT_TRUE(screen.field->clearButton());
    screen.driver.tap(*screen.field->clearButton());
    EXPECT_EQ(screen.field->text(), "");
    EXPECT_TRUE(screen.field->isFirstResponder());
  }
  {
    SCOPED_TRACE("a field that refuses to end goes on editing, and the button still acts");
    Screen screen(false);
    screen.editing();
    screen.delegate.allowEnd = false;
    screen.driver.tap(*screen.button);
    EXPECT_EQ(screen.seen, std::vector<std::string>{"你好ma editing composing"});
    EXPECT_TRUE(screen.field->isFirstResponder());
  }
  {
    SCOPED_TRACE("a press dragged off the button before the lift does nothing");
    Screen screen(false);
    screen.editing();
    screen.driver.drag({70, 220}, {300, 500});
    EXPECT_TRUE(screen.seen.empty());
    EXPECT_TRUE(screen.field->isFirstResponder());
  }
  {
    SCOPED_TRACE("a button of another window leaves this window's field editing");
    Screen screen(false);
    screen.editing();
    auto other = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
    auto button = std::make_shared<ui::Button>(Rect::make(20, 400, 100, 40));
    other->addSubview(button);
    ui::TouchDriver(other).tap(*button);
    EXPECT_TRUE(screen.field->isFirstResponder());
  }
}

}  // namespace

}  // namespace control_ends_editing_test
