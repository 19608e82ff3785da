#include "ui/KeyboardObserver.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace keyboard_observer_test {

namespace {

using ui::Rect;

struct Recorder : ui::KeyboardObserverDelegate {
  void keyboardChangedWithTransition(const ui::KeyboardTransition& transition) override {
    transitions.push_back(transition);
    if (onChange) onChange();
  }
  std::vector<ui::KeyboardTransition> transitions;
  std::function<void()> onChange;
};

}  // namespace

// Showing, replacing the keys by an input view and hiding each reach the observer once, with the
// frames it moves between; an observer that left hears nothing more, even one that leaves while
// it is told.
TEST(KeyboardObserver, TellsEachMovementWithItsFramesUntilRemoved) {
  auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  auto field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  auto host = std::make_shared<ui::View>(Rect::make(0, 64, 320, 504));
  window->addSubview(host);
  host->addSubview(field);
  window->makeKeyAndVisible();

  auto& observer = ui::KeyboardObserver::defaultManager();
  Recorder first, leaving;
  observer.addObserver(&first);
  observer.addObserver(&first);
  observer.addObserver(&leaving);
  leaving.onChange = [&] { observer.removeObserver(&leaving); };

  ASSERT_TRUE(field->becomeFirstResponder());
  ASSERT_EQ(first.transitions.size(), 1u);
  EXPECT_EQ(leaving.transitions.size(), 1u);
  EXPECT_FALSE(first.transitions[0].fromVisible);
  EXPECT_TRUE(first.transitions[0].toVisible);
  EXPECT_EQ(first.transitions[0].fromFrame, Rect::make(0, 568, 320, 216));
  EXPECT_EQ(first.transitions[0].toFrame, Rect::make(0, 352, 320, 216));
  EXPECT_DOUBLE_EQ(first.transitions[0].animationDuration, ui::Keyboard::kAnimationDuration);
  // In the host's coordinates the keyboard's top is 64 higher.
  EXPECT_EQ(ui::KeyboardObserver::convertRect(first.transitions[0].toFrame, host.get()), Rect::make(0, 288, 320, 216));

  field->setInputView(std::make_shared<ui::View>(Rect::make(0, 0, 320, 180)));
  field->reloadInputViews();
  ASSERT_EQ(first.transitions.size(), 2u);
  EXPECT_TRUE(first.transitions[1].fromVisible && first.transitions[1].toVisible);
  EXPECT_EQ(first.transitions[1].toFrame, Rect::make(0, 388, 320, 180));

  ASSERT_TRUE(field->resignFirstResponder());
  ASSERT_EQ(first.transitions.size(), 3u);
  EXPECT_FALSE(first.transitions[2].toVisible);
  EXPECT_EQ(leaving.transitions.size(), 1u);

  observer.removeObserver(&first);
  EXPECT_FALSE(observer.hasObserver(&first));
  // Back to the keys, so that the keyboard is left as it was found.
  field->setInputView(nullptr);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(first.transitions.size(), 3u);
  field->resignFirstResponder();
  test::clock().advance(1);
}

}  // namespace keyboard_observer_test
