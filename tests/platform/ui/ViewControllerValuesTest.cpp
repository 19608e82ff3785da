/*
 * Checks how objects stored under address keys live and die with a view controller, how a view may
 * put off its own removal, how a full resizing mask spreads a size change, and which language the
 * keyboard reports. The deferred removal runs on the test clock, so it completes when the test
 * advances the time. The keyboard is a shared object rather than one made per test, so its test
 * sets the state it needs before reading it.
 */
#include <memory>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace view_controller_values_test {

namespace {

// The address of each constant is the key, not its value. Both hold 0, yet they are distinct
// objects and so name two separate entries.
const char kFirstKey = 0;
const char kSecondKey = 0;

TEST(ViewControllerValuesTest, ValuesByKeyAreReplacedAndReleasedWithTheController) {
  auto controller = std::make_shared<ui::ViewController>();
  EXPECT_EQ(controller->associatedValue(&kFirstKey), nullptr);
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  std::weak_ptr<int> weakFirst = first;
  std::weak_ptr<int> weakSecond = second;
  controller->setAssociatedValue(&kFirstKey, first);
  controller->setAssociatedValue(&kSecondKey, second);
  // The controller must be the sole owner from here on, or the expiry checks below would fail
  // because of these locals.
  first.reset();
  second.reset();
  EXPECT_EQ(*std::static_pointer_cast<int>(controller->associatedValue(&kFirstKey)), 1);
  EXPECT_EQ(*std::static_pointer_cast<int>(controller->associatedValue(&kSecondKey)), 2);
  controller->setAssociatedValue(&kFirstKey, std::make_shared<int>(3));
  EXPECT_TRUE(weakFirst.expired());
  EXPECT_EQ(*std::static_pointer_cast<int>(controller->associatedValue(&kFirstKey)), 3);
  controller.reset();
  EXPECT_TRUE(weakSecond.expired());
}

// A view whose removal first animates and only then leaves.
class SlidingView : public ui::View {
 public:
  using ui::View::View;
  // The captured self keeps the view alive until the completion has run. The completion names the
  // base version explicitly, since a virtual call would enter this override again and start
  // another animation instead of leaving.
  void removeFromSuperview() override {
    auto self = shared_from_this();
    ui::View::animate(0.25, [self] { self->setAlpha(0.3); },
                      [self](bool) { self->ui::View::removeFromSuperview(); });
  }
};

TEST(ViewOverridesTest, RemovalCanBeDeferredToAnAnimationsEnd) {
  auto parent = std::make_shared<ui::View>(ui::Rect::make(0, 0, 100, 100));
  auto child = std::make_shared<SlidingView>(ui::Rect::make(0, 0, 10, 10));
  parent->addSubview(child);
  std::shared_ptr<ui::View> asBase = child;
  asBase->removeFromSuperview();  // reaches the override through the base
  EXPECT_EQ(child->superview(), parent.get());
  // The animation takes 0.25 seconds, so advancing by 0.3 passes its end and runs the completion.
  test::clock().advance(0.3);
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_TRUE(parent->subviews().empty());
}

TEST(ViewOverridesTest, RawMaskOfAllBitsFollowsEverySide) {
  auto parent = std::make_shared<ui::View>(ui::Rect::make(0, 0, 100, 100));
  auto child = std::make_shared<ui::View>(ui::Rect::make(10, 10, 80, 80));
  child->setAutoresizingMask(static_cast<ui::AutoresizingMask>(255));
  EXPECT_EQ(child->autoresizingMask(), ui::AutoresizingMask::All);
  parent->addSubview(child);
  // The width grows by 100, shared 10:80:10, so x goes from 10 to 20 and the width from 80 to 160.
  // The height shrinks by 50 in the same ratio, so y drops to 5 and the height to 40.
  parent->setFrame(ui::Rect::make(0, 0, 200, 50));
  // Margins and size share the change in proportion to their sizes.
  EXPECT_EQ(child->frame(), ui::Rect::make(20, 5, 160, 40));
}

TEST(KeyboardLanguageTest, PrimaryLanguageFollowsTheInputMethodUnlessSet) {
  auto& keyboard = ui::Keyboard::shared();
  keyboard.setUsesChineseInput(false);
  EXPECT_EQ(keyboard.primaryLanguage(), "en-US");
  keyboard.setUsesChineseInput(true);
  EXPECT_EQ(keyboard.primaryLanguage(), "zh-Hans");
  // Chinese input is still on here, so reading back "emoji" shows that an explicit language wins
  // over the input method.
  keyboard.setPrimaryLanguage("emoji");
  EXPECT_EQ(keyboard.primaryLanguage(), "emoji");
  keyboard.setPrimaryLanguage("");
  keyboard.setUsesChineseInput(false);
  EXPECT_EQ(keyboard.primaryLanguage(), "en-US");
}

}  // namespace

}  // namespace view_controller_values_test
