/*
 * Checks where key presses and committed text go when a text field has the focus, when nothing has
 * it, and when an alert covers the field. A stage object puts a field holding "abc" on the second
 * of two screens and takes everything down again when it goes out of scope. Input is sent without
 * naming a window or field, so the stage has to be up and focused first. The results are read from
 * the field's text, the count of returns, the pasteboard and the depth of the stack.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/AlertView.h"
#include "ui/KeyInput.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace key_input_test {

namespace {

using ui::KeyCode;
using ui::KeyPress;

// Counts the return key.
class KeyInputReturnCounter : public ui::TextFieldDelegate {
 public:
  bool textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    return true;
  }
  int returns = 0;
};

// A stack of two screens in the key window; the top one holds a text field with "abc".
struct KeyInputStage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(ui::Rect::make(20, 100, 280, 40));
  KeyInputReturnCounter counter;

  // The order matters: the field is placed in a visible key window and given its text before it
  // takes the focus, so typing starts from "abc". The tests expect new text at its end.
  explicit KeyInputStage(bool focused) {
    auto top = std::make_shared<ui::ViewController>();
    navigation->pushViewController(top, false);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    top->view()->addSubview(field);
    field->setText("abc");
    // The field gets the plain address of a member, so the stage has to stay where it was built
    // and clear this pointer before it ends.
    field->setDelegate(&counter);
    if (focused) field->becomeFirstResponder();
  }
  ~KeyInputStage() {
    // Members are destroyed in reverse order, so the counter goes before the field. Clearing the
    // delegate first keeps the field from calling a counter that no longer exists while it gives
    // up the focus.
    field->setDelegate(nullptr);
    field->resignFirstResponder();
    window->resignVisible();
  }
};

// Sets only the modifier and the letter and leaves the key code at its default, because shortcuts
// such as Ctrl+A are told apart by the letter.
KeyPress control(char letter) {
  KeyPress key;
  key.control = true;
  key.letter = letter;
  return key;
}

KeyPress letter(char letter) {
  KeyPress key;
  key.letter = letter;
  return key;
}

TEST(KeyInputTest, EditingKeysReachTheFocusedFieldAndBackKeysTheStack) {
  struct Case {
    std::string name;
    std::vector<KeyPress> keys;
    bool taken;  // the last key
    std::string text;
    int returns;
    size_t screens;
  };
  // The last two numbers are the returns counted and the screens left. Back keys go in two steps:
  // the first Escape only ends the typing and leaves 2 screens, the second pops the stack to 1. In
  // the Alt+V case the letter is the fifth field, after the code and the three modifiers.
  const std::vector<Case> cases = {
      {"Backspace deletes backwards", {{KeyCode::Backspace}}, true, "ab", 0, 2},
      {"so does Delete", {{KeyCode::Delete}, {KeyCode::Delete}}, true, "a", 0, 2},
      {"Return asks the field's delegate", {{KeyCode::Return}}, true, "abc", 1, 2},
      {"Ctrl+A then Ctrl+X cuts everything", {control('a'), control('x')}, true, "", 0, 2},
      {"Ctrl+V pastes at the end", {control('v')}, true, "abcpasted", 0, 2},
      {"a letter alone is left to the input method", {letter('v')}, false, "abc", 0, 2},
      {"Alt+V is no shortcut", {{KeyCode::Other, true, false, false, 'v'}}, false, "abc", 0, 2},
      {"Escape first ends the typing", {{KeyCode::Escape}}, true, "abc", 0, 2},
      {"the next Escape goes back", {{KeyCode::Escape}, {KeyCode::Escape}}, true, "abc", 0, 1},
      {"so does Alt+Left, twice", {{KeyCode::Left, true}, {KeyCode::Left, true}}, true, "abc", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pasteboard is shared and the Ctrl+X case writes to it, so it is filled again for each
    // case. Ctrl+V relies on this text to arrive at "abcpasted".
    ui::Pasteboard::general().setString("pasted");
    KeyInputStage stage(true);
    bool taken = false;
    // Only the answer to the last key is kept; the earlier ones show their effect in the text or
    // the stack.
    for (const KeyPress& key : c.keys) taken = ui::KeyInput::press(key);
    ui::UiTestDriver().finishTransitions();
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(stage.field->text(), c.text);
    EXPECT_EQ(stage.counter.returns, c.returns);
    EXPECT_EQ(stage.navigation->viewControllers().size(), c.screens);
  }
  // What Ctrl+C copies is the selection.
  KeyInputStage stage(true);
  ui::KeyInput::press(control('a'));
  EXPECT_TRUE(ui::KeyInput::press(control('c')));
  // The last case left "pasted" on the pasteboard, so finding "abc" shows that the copy replaced
  // it. Unlike a cut, it leaves the field's text alone.
  EXPECT_EQ(ui::Pasteboard::general().string(), std::optional<std::string>("abc"));
  EXPECT_EQ(stage.field->text(), "abc");
}

TEST(KeyInputTest, CommittedTextIsTypedIntoTheFocusedFieldOnly) {
  {
    // The inner block ends this stage, and with it the focus, before the unfocused one below is
    // built.
    KeyInputStage stage(true);
    EXPECT_TRUE(ui::KeyInput::commitText("你好"));
    EXPECT_EQ(stage.field->text(), "abc你好");
    EXPECT_FALSE(ui::KeyInput::commitText(""));
    EXPECT_EQ(stage.field->text(), "abc你好");
  }
  // Nothing focused: neither text nor editing keys land anywhere.
  KeyInputStage stage(false);
  EXPECT_FALSE(ui::KeyInput::commitText("x"));
  EXPECT_FALSE(ui::KeyInput::press({KeyCode::Backspace}));
  EXPECT_FALSE(ui::KeyInput::press(control('v')));
  EXPECT_EQ(stage.field->text(), "abc");
}

TEST(KeyInputTest, AnAlertUpKeepsTypingFromTheFieldBehindIt) {
  KeyInputStage stage(true);
  // The alert has one button and an empty delegate, so nobody is told when it is dismissed.
  auto alert = std::make_shared<ui::AlertView>("提示", "发送字数太多，请分条发送",
                                               std::weak_ptr<ui::AlertViewDelegate>(), std::optional<std::string>("确定"));
  alert->show();
  ui::UiTestDriver().finishTransitions();
  ASSERT_TRUE(alert->isVisible());
  // The field behind still has the focus, so the alert alone is what turns the text and the keys
  // away.
  EXPECT_FALSE(ui::KeyInput::commitText("x"));
  EXPECT_FALSE(ui::KeyInput::press({KeyCode::Return}));
  EXPECT_FALSE(ui::KeyInput::press({KeyCode::Backspace}));
  EXPECT_EQ(stage.field->text(), "abc");
  EXPECT_EQ(stage.counter.returns, 0);
  // Gone, the alert gives the keys back to the field, still focused.
  alert->dismissWithClickedButtonIndex(0, false);
  ui::UiTestDriver().finishTransitions();
  // The focus was never taken away, only bypassed, so typing goes on without another tap on the
  // field.
  EXPECT_TRUE(stage.field->isFirstResponder());
  EXPECT_TRUE(ui::KeyInput::commitText("d"));
  EXPECT_EQ(stage.field->text(), "abcd");
}

}  // namespace

}  // namespace key_input_test
