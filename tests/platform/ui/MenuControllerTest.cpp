/*
 * Drives the shared menu controller through its cycle: items and a target are set, the menu is
 * shown, and an item, a touch elsewhere or an explicit call hides it. An item either carries its
 * own closure or names an action, which goes to the nearest responder found by walking up from the
 * target view. Hiding forgets the target, so it must be set again before the next showing. The
 * controller outlives each test, so each one sets its own items before showing anything.
 */
#include "ui/MenuController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace menu_controller_test {

namespace {

using ui::MenuController;
using ui::Rect;

TEST(MenuControllerTest, ShowsOverItsTargetAndPerformsItems) {
  MenuController& menu = MenuController::shared();
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  auto bubble = std::make_shared<ui::View>(Rect::make(100, 200, 150, 40));
  root->addSubview(bubble);
  std::vector<std::string> done;
  // The closures write into a local vector, so they may run only while this test does.
  menu.setMenuItems({{"复制", [&] { done.push_back("copy"); }},
                     {"删除", [&] { done.push_back("delete"); }},
                     {"转发", [&] { done.push_back("forward"); }}});
  std::vector<std::string> posted;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      MenuController::kDidHideNotification, [&](const base::Notification& n) { posted.push_back(n.name); });

  // No target: it cannot show.
  menu.setMenuVisible(true, true);
  EXPECT_FALSE(menu.isMenuVisible());
  // The rect is in the target's own coordinates: the bubble's middle, 75, plus its x of 100 gives
  // the 175 expected below, and the menu has to end above its top edge at 200.
  menu.setTargetRect(bubble->bounds(), bubble.get());
  menu.setMenuVisible(true, true);
  EXPECT_TRUE(menu.isMenuVisible());
  Rect frame = menu.menuFrame();
  EXPECT_LE(frame.maxY(), 200);
  EXPECT_NEAR(frame.midX(), 175, 1);

  // An unknown title is refused and leaves the menu up, or the next call could not succeed.
  EXPECT_FALSE(menu.performItem("收藏"));
  EXPECT_TRUE(menu.performItem("转发"));
  EXPECT_EQ(done, (std::vector<std::string>{"forward"}));
  EXPECT_FALSE(menu.isMenuVisible());
  // Just the one hide was posted; the earlier attempt to show without a target posted none.
  EXPECT_EQ(posted.size(), 1u);
  // The title is still among the items, but a hidden menu performs nothing.
  EXPECT_FALSE(menu.performItem("复制"));

  // A target at the top puts the menu below it.
  auto top = std::make_shared<ui::View>(Rect::make(0, 5, 320, 30));
  root->addSubview(top);
  menu.setTargetRect(top->bounds(), top.get());
  menu.setMenuVisible(true);
  // The target covers y 5 to 35, and the 5 points above it leave no room for a menu.
  EXPECT_GE(menu.menuFrame().minY(), 35);
  menu.setMenuVisible(false);
  EXPECT_TRUE(menu.menuFrame().isNull());
  base::NotificationCenter::defaultCenter().removeObserver(token);
}

// A view that answers for the named items of menus over it or its subviews.
class Responder : public ui::View, public ui::MenuResponder {
 public:
  using ui::View::View;
  // Copying is allowed at any time, deleting only while the flag is set, and other names, such as
  // "favouriteAction", are refused.
  bool canPerformAction(const std::string& name) const override {
    return name == "copyAction" || (name == "deleteAction" && mayDelete);
  }
  void performAction(const std::string& name) override { performed.push_back(name); }
  bool mayDelete = false;
  std::vector<std::string> performed;
};

std::vector<std::string> titles(const std::vector<ui::MenuItem>& items) {
  std::vector<std::string> result;
  for (const auto& item : items) result.push_back(item.title);
  return result;
}

TEST(MenuControllerTest, TheResponderAboveTheTargetDecidesWhichNamedItemsShowAndPerformsThem) {
  MenuController& menu = MenuController::shared();
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  auto list = std::make_shared<Responder>(Rect::make(0, 0, 320, 500));
  auto row = std::make_shared<ui::View>(Rect::make(0, 100, 320, 60));
  auto label = std::make_shared<ui::View>(Rect::make(10, 10, 200, 20));
  root->addSubview(list);
  list->addSubview(row);
  row->addSubview(label);
  int forwarded = 0;
  // Three items have no closure and depend on the responder; "转发" has one and shows without asking
  // anybody.
  menu.setMenuItems({{"复制", nullptr, "copyAction"},
                     {"删除", nullptr, "deleteAction"},
                     {"转发", [&] { ++forwarded; }},
                     {"收藏", nullptr, "favouriteAction"}});

  // The responder is found from the target up; it allows copying but not deleting.
  menu.setTargetRect(label->bounds(), label.get());
  // The walk goes from label to row, a plain view that cannot answer, and on to list.
  EXPECT_EQ(menu.responder(), list.get());
  EXPECT_EQ(titles(menu.visibleItems()), (std::vector<std::string>{"复制", "转发"}));
  EXPECT_EQ(menu.menuItems().size(), 4u);  // the items as set stay
  menu.setMenuVisible(true);
  ASSERT_TRUE(menu.isMenuVisible());
  // Width with two items, kept to compare with the three-item menu later.
  const double narrow = menu.menuFrame().width();
  // Being in the item list is not enough: an item that is not shown cannot be performed.
  EXPECT_FALSE(menu.performItem("删除"));
  EXPECT_FALSE(menu.performItem("收藏"));
  EXPECT_TRUE(menu.performItem("复制"));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_EQ(list->performed, (std::vector<std::string>{"copyAction"}));

  // It changes its mind between two showings: the menu grows by the item.
  list->mayDelete = true;
  // Performing "复制" hid the menu and dropped the target, so it is set anew; the responder is then
  // asked again and now allows deleting.
  menu.setTargetRect(label->bounds(), label.get());
  menu.setMenuVisible(true);
  EXPECT_EQ(titles(menu.visibleItems()), (std::vector<std::string>{"复制", "删除", "转发"}));
  EXPECT_GT(menu.menuFrame().width(), narrow);
  EXPECT_TRUE(menu.performItem("删除"));
  EXPECT_EQ(list->performed, (std::vector<std::string>{"copyAction", "deleteAction"}));
  EXPECT_TRUE(menu.responder() == nullptr);  // hidden: the target is forgotten

  // Without a responder above the target, named items do not show, and a menu of them alone
  // cannot show at all.
  auto outside = std::make_shared<ui::View>(Rect::make(0, 520, 320, 40));
  // It sits beside the list, not in it, so the walk up meets only the plain root.
  root->addSubview(outside);
  menu.setTargetRect(outside->bounds(), outside.get());
  EXPECT_EQ(titles(menu.visibleItems()), (std::vector<std::string>{"转发"}));
  menu.setMenuItems({{"复制", nullptr, "copyAction"}});
  menu.setMenuVisible(true);
  EXPECT_FALSE(menu.isMenuVisible());
  // "转发" was shown several times but never chosen.
  EXPECT_EQ(forwarded, 0);
  // Leaves the shared controller without items or a target pointing at this test's views.
  menu.setMenuItems({});
  menu.setTargetRect(Rect::null(), nullptr);
}

// A list that reloads while the menu shows frees the row the menu points at: the menu forgets it
// instead of walking up from a freed view, and its named items find no responder.
TEST(MenuControllerTest, ATargetThatGoesWhileTheMenuShowsIsForgotten) {
  MenuController& menu = MenuController::shared();
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  // Here the row itself is the responder, so target and responder go together.
  auto row = std::make_shared<Responder>(Rect::make(0, 100, 320, 60));
  auto label = std::make_shared<ui::View>(Rect::make(10, 10, 200, 20));
  root->addSubview(row);
  row->addSubview(label);
  int forwarded = 0;
  menu.setMenuItems({{"复制", nullptr, "copyAction"}, {"转发", [&] { ++forwarded; }}});
  menu.setTargetRect(label->bounds(), label.get());
  menu.setMenuVisible(true);
  ASSERT_TRUE(menu.isMenuVisible());
  ASSERT_EQ(menu.responder(), row.get());

  // Once both views are out of the tree, the local pointers are their last owners and the resets
  // below free them.
  row->removeFromSuperview();
  label->removeFromSuperview();
  row.reset();
  label.reset();
  // The target was handed over as a plain pointer, so this must come back null rather than point
  // at the freed label.
  EXPECT_EQ(menu.targetView(), nullptr);
  EXPECT_EQ(menu.responder(), nullptr);
  EXPECT_TRUE(menu.menuFrame().isNull());
  EXPECT_EQ(titles(menu.visibleItems()), (std::vector<std::string>{"转发"}));
  EXPECT_FALSE(menu.performItem("复制"));
  // The menu still accepts this item, which a hidden one would refuse, because its closure needs
  // no responder.
  EXPECT_TRUE(menu.performItem("转发"));
  EXPECT_EQ(forwarded, 1);
  EXPECT_FALSE(menu.isMenuVisible());
  menu.setMenuItems({});
}

TEST(MenuControllerTest, TheShownItemsAreDrawnOverTheWindowAndATapOnOnePerformsIt) {
  MenuController& menu = MenuController::shared();
  auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto list = std::make_shared<Responder>(Rect::make(0, 64, 320, 504));
  auto label = std::make_shared<ui::View>(Rect::make(10, 200, 200, 20));
  window->addSubview(list);
  list->addSubview(label);
  menu.setMenuItems({{"复制", nullptr, "copyAction"}, {"删除", nullptr, "deleteAction"}});
  menu.setTargetRect(label->bounds(), label.get());
  menu.setMenuVisible(true);
  // Lays the window out before the drawn menu is searched and its frame compared.
  window->layoutIfNeeded();
  // Only what the responder allows is drawn, where the menu stands.
  ui::Button* copy = ui::UiTestDriver::findButton(*window, "复制");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ui::UiTestDriver::findButton(*window, "删除"), nullptr);
  // The button's parent is the drawn menu itself, so its frame and the controller's must agree in
  // the window's coordinates.
  EXPECT_EQ(copy->superview()->frame(), menu.menuFrame());

  ui::UiTestDriver driver;
  driver.tap(*copy);
  EXPECT_EQ(list->performed, (std::vector<std::string>{"copyAction"}));
  EXPECT_FALSE(menu.isMenuVisible());
  // Searched afresh instead of through the earlier pointer, since hiding may have freed that
  // button.
  EXPECT_EQ(ui::UiTestDriver::findButton(*window, "复制"), nullptr);

  // Hiding takes the drawn menu away too.
  menu.setTargetRect(label->bounds(), label.get());
  menu.setMenuVisible(true);
  EXPECT_NE(ui::UiTestDriver::findButton(*window, "复制"), nullptr);
  menu.setMenuVisible(false);
  EXPECT_EQ(ui::UiTestDriver::findButton(*window, "复制"), nullptr);
  menu.setMenuItems({});
  window->setHidden(true);
}

TEST(MenuControllerTest, ATouchElsewhereHidesTheMenuAndReachesWhatLiesBeneath) {
  MenuController& menu = MenuController::shared();
  auto window = std::make_shared<ui::Window>(Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto list = std::make_shared<Responder>(Rect::make(0, 64, 320, 504));
  auto label = std::make_shared<ui::View>(Rect::make(10, 200, 200, 20));
  // Covers y 450 to 550 and is added after the list, so it lies on top where they overlap.
  auto button = std::make_shared<ui::Button>(Rect::make(0, 450, 320, 100));
  int pressed = 0;
  button->addTarget([&](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
  window->addSubview(list);
  list->addSubview(label);
  window->addSubview(button);
  std::vector<std::string> hides;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      MenuController::kDidHideNotification, [&](const base::Notification& n) { hides.push_back(n.name); });
  ui::UiTestDriver driver;
  // The press count runs on across both cases: (160, 500) hits the button and makes it 1, while
  // (300, 100) lands on the list and leaves it at 1.
  const struct {
    ui::Point elsewhere;
    int pressedAfter;
  } cases[] = {{{160, 500}, 1}, {{300, 100}, 1}};
  for (const auto& c : cases) {
    // Set up again in each round, because the tap of the round before hid the menu and so dropped
    // its target.
    menu.setMenuItems({{"复制", nullptr, "copyAction"}});
    menu.setTargetRect(label->bounds(), label.get());
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    driver.tap(c.elsewhere);
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(ui::UiTestDriver::findButton(*window, "复制"), nullptr);
    // The touch went on to the view under it, as if no menu had been shown.
    EXPECT_EQ(pressed, c.pressedAfter);
  }
  // One hide per round: the touch must not post it twice.
  EXPECT_EQ(hides.size(), 2u);
  // Hiding performs no item.
  EXPECT_TRUE(list->performed.empty());
  // The observer writes into a local vector, so it has to go before the test ends.
  base::NotificationCenter::defaultCenter().removeObserver(token);
  menu.setMenuItems({});
  window->setHidden(true);
}

}  // namespace

}  // namespace menu_controller_test
