/*
 * Drives the shared keyboard by moving first responder status between text fields and checks the
 * notifications it posts, its frame and the state it reports. A fixture puts two fields in a 320
 * by 568 key window and opens a log that keeps the name and user info of each notification it
 * listens for, in order. A test then changes the first responder or the input view, advances the
 * test clock where a slide has to finish, and compares the log. The keyboard object outlives a
 * single test, so a setting changed on it has to be put back.
 */
#include "ui/Keyboard.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace keyboard_test {

namespace {

using ui::Keyboard;
using ui::Rect;

// Records the keyboard notifications in order with their user info.
struct NotificationLog {
  // Runs in parallel with infos: entry i of both describes the same notification, so they are only
  // pushed and cleared together.
  std::vector<std::string> names;
  std::vector<base::Json> infos;
  std::vector<base::NotificationCenter::Token> tokens;
  // The callbacks capture this, so a log has to stay at its address until its destructor has
  // removed them; a copy would share the tokens and remove the observers early.
  NotificationLog() {
    for (const char* name : {Keyboard::kWillShowNotification, Keyboard::kDidShowNotification,
                             Keyboard::kWillHideNotification, Keyboard::kDidHideNotification,
                             Keyboard::kWillChangeFrameNotification}) {
      tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
          name, [this](const base::Notification& n) {
            names.push_back(n.name);
            infos.push_back(n.userInfo);
          }));
    }
  }
  ~NotificationLog() {
    for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
  }
  base::Json last(const std::string& name) const {
    // Searches from the newest entry back. The index is tested before it is decremented, so three
    // entries are visited as 2, 1, 0 and an empty log ends at once without the unsigned index
    // wrapping.
    for (size_t i = names.size(); i-- > 0;) {
      if (names[i] == name) return infos[i];
    }
    return nullptr;
  }
  void clear() {
    names.clear();
    infos.clear();
  }
};

// Has the same four keys as a frame in the user info, so one comparison covers position and size.
base::Json frame(double x, double y, double width, double height) {
  return {{"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

struct Fixture {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(Rect::make(20, 100, 280, 40));
  std::shared_ptr<ui::TextField> other = std::make_shared<ui::TextField>(Rect::make(20, 200, 280, 40));
  Keyboard& keyboard = Keyboard::shared();
  // Declared last, so it is destroyed first: the observers are gone before the fields and the
  // window are torn down, and a hide caused by that is not logged.
  NotificationLog log;
  Fixture() {
    window->addSubview(field);
    window->addSubview(other);
    window->makeKeyAndVisible();
  }
};

// The hidden keyboard waits just below the window at y 568; shown, its top is at 568 - 216 = 352.
// Hiding swaps the two frames.
TEST(KeyboardTest, ShowAndHideNotificationsCarryFramesAndDuration) {
  Fixture f;
  ASSERT_TRUE(f.field->becomeFirstResponder());
  EXPECT_EQ(f.log.names, (std::vector<std::string>{"KeyboardWillChangeFrame", "KeyboardWillShow"}));
  base::Json show = f.log.last("KeyboardWillShow");
  EXPECT_EQ(show["frameBegin"], frame(0, 568, 320, 216));
  EXPECT_EQ(show["frameEnd"], frame(0, 352, 320, 216));
  EXPECT_DOUBLE_EQ(show["duration"].get<double>(), 0.25);
  EXPECT_TRUE(show.contains("curve"));
  EXPECT_EQ(f.keyboard.frame(), Rect::make(0, 352, 320, 216));
  EXPECT_EQ(f.window->firstResponder(), f.field.get());

  // "Did" follows when the slide is over on the clock.
  test::clock().advance(0.2);
  // At 0.2 of the 0.25 seconds only the two "will" notifications may be there; the next step
  // reaches 0.3 and passes the end.
  EXPECT_EQ(f.log.names.size(), 2u);
  test::clock().advance(0.1);
  EXPECT_EQ(f.log.names.back(), "KeyboardDidShow");

  // Moving to another field keeps the keyboard up: no hide.
  f.log.clear();
  ASSERT_TRUE(f.other->becomeFirstResponder());
  test::clock().advance(1);
  EXPECT_EQ(std::count(f.log.names.begin(), f.log.names.end(), "KeyboardWillHide"), 0);
  EXPECT_EQ(f.window->firstResponder(), f.other.get());

  f.log.clear();
  ASSERT_TRUE(f.other->resignFirstResponder());
  test::clock().advance(1);
  EXPECT_EQ(f.log.names, (std::vector<std::string>{"KeyboardWillChangeFrame", "KeyboardWillHide", "KeyboardDidHide"}));
  base::Json hide = f.log.last("KeyboardWillHide");
  EXPECT_EQ(hide["frameBegin"], frame(0, 352, 320, 216));
  EXPECT_EQ(hide["frameEnd"], frame(0, 568, 320, 216));
  EXPECT_EQ(f.window->firstResponder(), nullptr);
  EXPECT_FALSE(f.keyboard.isVisible());
}

TEST(KeyboardTest, InputViewReplacesTheKeysAndPostsAFrameChange) {
  Fixture f;
  ASSERT_TRUE(f.field->becomeFirstResponder());
  test::clock().advance(1);
  f.log.clear();

  // An emoji panel of its own height takes the keyboard's place.
  auto emoji = std::make_shared<ui::View>(Rect::make(0, 0, 320, 180));
  f.field->setInputView(emoji);
  EXPECT_TRUE(f.log.names.empty());  // only at reload
  f.field->reloadInputViews();
  ASSERT_EQ(f.log.names, (std::vector<std::string>{"KeyboardWillChangeFrame", "KeyboardWillShow"}));
  EXPECT_EQ(f.log.infos[0]["frameBegin"], frame(0, 352, 320, 216));
  // The new panel is 180 high and stays at the bottom edge, so its top moves down to 568 - 180 =
  // 388.
  EXPECT_EQ(f.log.infos[0]["frameEnd"], frame(0, 388, 320, 180));
  EXPECT_EQ(f.keyboard.currentInputView(), emoji);
  EXPECT_EQ(emoji->superview(), f.window.get());
  EXPECT_EQ(emoji->frame(), Rect::make(0, 388, 320, 180));

  // Back to the keys, the Chinese input method being on: taller by the candidates bar.
  f.keyboard.setUsesChineseInput(true);
  f.log.clear();
  f.field->setInputView(nullptr);
  f.field->reloadInputViews();
  // The candidates bar adds 36 to the 216 of the keys: 252 high, with the top at 568 - 252 = 316.
  EXPECT_EQ(f.log.last("KeyboardWillChangeFrame")["frameEnd"], frame(0, 316, 320, 252));
  EXPECT_EQ(emoji->superview(), nullptr);
  // Takes effect on the frame without a reload, and keeps the taller keyboard from leaking into
  // later tests through the shared object.
  f.keyboard.setUsesChineseInput(false);
  EXPECT_EQ(f.keyboard.frame(), Rect::make(0, 352, 320, 216));
}

TEST(KeyboardTest, EndEditingResignsOnlyInsideTheContainer) {
  Fixture f;
  auto panel = std::make_shared<ui::View>(Rect::make(0, 300, 320, 200));
  auto textView = std::make_shared<ui::TextView>(Rect::make(0, 0, 320, 100));
  panel->addSubview(textView);
  f.window->addSubview(panel);
  ASSERT_TRUE(f.field->becomeFirstResponder());
  // The first responder is outside the panel, so the call reports success although it resigns
  // nothing.
  EXPECT_TRUE(f.keyboard.endEditing(*panel, false));
  EXPECT_TRUE(f.field->isFirstResponder());
  ASSERT_TRUE(textView->becomeFirstResponder());
  EXPECT_FALSE(f.field->isFirstResponder());
  EXPECT_TRUE(f.keyboard.endEditing(*panel, false));
  EXPECT_FALSE(textView->isFirstResponder());
  EXPECT_EQ(f.keyboard.firstResponder(), nullptr);
}

TEST(KeyboardTest, DestroyedFirstResponderHidesTheKeyboard) {
  Fixture f;
  ASSERT_TRUE(f.field->becomeFirstResponder());
  f.log.clear();
  f.field->removeFromSuperview();
  // The fixture's pointer is the last owner once the field has left its superview, so the field is
  // destroyed while it was the one being edited. The keyboard must drop it rather than keep a
  // dangling pointer.
  f.field.reset();
  EXPECT_EQ(f.keyboard.firstResponder(), nullptr);
  EXPECT_EQ(f.log.names.back(), "KeyboardWillHide");
  EXPECT_FALSE(f.keyboard.insertText("x"));
}

}  // namespace

}  // namespace keyboard_test
