// A tap a control acts on while a field is being edited: the field commits its text and gives up
// the focus before the control's action runs, on a screen that puts the keyboard away on its own
// taps and on one that does not, for a button and for a control of another kind alike; a key of
// the keyboard the field shows, a press that gives the field its focus, and a control of a view that
// keeps the editing (one that ends the typing itself), leave it editing.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/KeepsEditing.h"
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
    SCOPED_TRACE("a button whose press gives the field the focus back leaves it editing");
    Screen screen(false);
    screen.button->addTarget([&screen](Control&) { screen.field->becomeFirstResponder(); }, ControlEvents::TouchDown);
    screen.driver.tap(*screen.button);
    EXPECT_EQ(screen.seen, std::vector<std::string>{" editing"});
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

// A view that keeps the editing of the field inside it: it ends the typing itself where it needs to.
struct KeepingBox : ui::View, ui::KeepsEditing {
  using ui::View::View;
};

TEST(ControlEndsEditingTest, TheFieldsOwnKeysAndAViewThatKeepsTheEditingLeaveItEditing) {
  struct Case {
    const char* what;
    // Where the tapped button lies: in the keyboard the field shows, in a view that keeps the
    // editing around the field and the button, or in a plain view around both.
    enum class Place { Keys, KeepingBox, PlainBox } place;
    bool editing;
  };
  const Case cases[] = {
      {"a key of the keyboard the field shows types into it", Case::Place::Keys, true},
      {"a button of a view that keeps the editing", Case::Place::KeepingBox, true},
      {"a button beside the field in a plain view", Case::Place::PlainBox, false},
  };
  for (const auto& one : cases) {
    SCOPED_TRACE(one.what);
    Screen screen(false);
    std::shared_ptr<ui::View> box;
    auto key = std::make_shared<ui::Button>(Rect::make(10, 10, 40, 40));
    key->addTarget([&screen](Control&) {
      screen.seen.push_back(screen.field->isFirstResponder() ? "editing" : "ended");
      if (screen.field->isFirstResponder()) Keyboard::shared().insertText("😀");
    }, ControlEvents::TouchUpInside);
    if (one.place == Case::Place::Keys) {
      auto keys = std::make_shared<ui::View>(Rect::make(0, 0, 320, 216));
      keys->addSubview(key);
      screen.field->setInputView(keys);
    } else {
      box = one.place == Case::Place::KeepingBox ? std::make_shared<KeepingBox>(Rect::make(0, 400, 320, 60))
                                                  : std::make_shared<ui::View>(Rect::make(0, 400, 320, 60));
      screen.field->removeFromSuperview();
      screen.field->setFrame(Rect::make(60, 10, 200, 40));
      box->addSubview(screen.field);
      box->addSubview(key);
      screen.content->addSubview(box);
    }
    ASSERT_TRUE(screen.field->becomeFirstResponder());
    ASSERT_TRUE(Keyboard::shared().insertText("你好"));
    ASSERT_TRUE(key->window() != nullptr) << "the key is not on screen";
    screen.driver.tap(*key);
    EXPECT_EQ(screen.seen, std::vector<std::string>{one.editing ? "editing" : "ended"});
    EXPECT_EQ(screen.field->isFirstResponder(), one.editing);
    EXPECT_EQ(screen.field->text(), one.editing ? "你好😀" : "你好");
    screen.field->setInputView(nullptr);
  }
}

}  // namespace

}  // namespace control_ends_editing_test
