// The same-realm page in the launched program on the stand-ins, as a demo user goes about it from
// the discover entries of the second tab.

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "discover/samerealm/CreateSameRealmController.h"
#include "discover/samerealm/MSameRealmView.h"
#include "discover/samerealm/SameRealmByTagController.h"
#include "discover/samerealm/SameRealmCell.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextView.h"

namespace same_realm_launched_test {

namespace {

using test::LaunchedApp;

SameRealmCell* rowOf(ZVSameRealmController& page, int64_t row) {
  return dynamic_cast<SameRealmCell*>(page.sameServerView()->mTableView()->cellForRow(ui::IndexPath{0, row}).get());
}

// 晨风 finds 青柠's card with its badge on the same-realm page and writes a card of his own. Back on
// the list his card, the first, has no badge: its character line starts just right of the badge's
// place, not after the width of 青柠's badge that the row showed before.
TEST(SameRealmLaunchedTest, ACardWithoutBadgeStartsItsDetailLineAtTheBadgesPlace) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("同服"));
  auto* page = app.frontmostAs<ZVSameRealmController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return rowOf(*page, 0) != nullptr; }));
  ASSERT_FALSE(rowOf(*page, 0)->extraLable->isHidden()) << "青柠's card shows its badge";

  app.tap(ui::Point{290, 42});  // the pen of the top bar
  auto* editor = app.frontmostAs<CreateSameRealmController>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(app.tap(*editor->m_miaoshuTV()));
  ASSERT_TRUE(app.type("一起玩"));
  ASSERT_TRUE(app.tapText("打野"));
  app.tap(ui::Point{290, 42});  // 完成
  app.settle();
  ASSERT_EQ(app.frontmostAs<ZVSameRealmController>(), page);
  SameRealmCell* own = rowOf(*page, 0);
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->distLabel->text(), "一起玩");
  EXPECT_TRUE(own->extraLable->isHidden());
  EXPECT_DOUBLE_EQ(own->characterDetailLable->frame().x(), own->extraLable->frame().x() + 15);
}


bool listsUser(const base::Json& rows, const std::string& userId) {
  for (const auto& entry : rows) {
    const base::Json user = entry.is_object() && entry.contains("user") ? entry["user"] : base::Json();
    if (GameCommon::fieldText(user, "userid") == userId) return true;
  }
  return false;
}

// The rows of the list on screen: the same-realm page's, or those of the players with one tag.
const base::Json* shownRows(LaunchedApp& app) {
  if (auto* page = app.frontmostAs<ZVSameRealmController>()) return &page->sameServerView()->m_tabelData();
  if (auto* byTag = app.frontmostAs<SameRealmByTagController>()) return &byTag->m_tabelData();
  return nullptr;
}

// 晨风 opens 青柠's page from her card, on the same-realm page or on the list of the players with
// her tag 双排, and puts her on the black list. The page goes back to the list, which no longer
// shows her card, nor does the list the server sends when he comes to the same-realm page again.
TEST(SameRealmLaunchedTest, APlayerPutOnTheBlackListLeavesTheList) {
  struct Case {
    const char* name;
    const char* tag;  // the tag tapped on her card first, or nullptr
  };
  for (const Case& c : {Case{"the same-realm page", nullptr}, Case{"the players with one tag", "双排"}}) {
    SCOPED_TRACE(c.name);
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.selectTab(1));
    ASSERT_TRUE(app.tapText("同服"));
    auto* page = app.frontmostAs<ZVSameRealmController>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(app.waitUntil([&] { return rowOf(*page, 0) != nullptr; }));
    if (c.tag) {
      ASSERT_TRUE(app.tapText(c.tag));
      ASSERT_NE(app.frontmostAs<SameRealmByTagController>(), nullptr);
    }
    ui::ViewController* list = app.frontmost();
    ASSERT_TRUE(shownRows(app) && listsUser(*shownRows(app), "10004"));

    ASSERT_TRUE(app.tapText("青柠不酸"));
    auto* userPage = app.frontmostAs<NewUserInfoController>();
    ASSERT_NE(userPage, nullptr);
    ASSERT_TRUE(userPage->editButton());
    ASSERT_TRUE(app.tap(*userPage->editButton()));
    ASSERT_NE(LaunchedApp::actionSheet(), nullptr);
    ASSERT_TRUE(app.tapText("拉黑"));
    ASSERT_NE(LaunchedApp::alert(), nullptr);
    ASSERT_TRUE(app.tapText("确定"));
    app.settle();
    ASSERT_EQ(app.frontmost(), list);
    EXPECT_FALSE(listsUser(*shownRows(app), "10004"));
    EXPECT_FALSE(LaunchedApp::showsText("青柠不酸"));

    while (app.frontmost() && app.frontmost()->navigationController() &&
           app.frontmost()->navigationController()->viewControllers().size() > 1) {
      app.tap(ui::Point{25, 42});  // back
    }
    ASSERT_TRUE(app.tapText("同服"));
    auto* again = app.frontmostAs<ZVSameRealmController>();
    ASSERT_NE(again, nullptr);
    app.settle();
    EXPECT_FALSE(listsUser(again->sameServerView()->m_tabelData(), "10004"));
    EXPECT_FALSE(LaunchedApp::showsText("青柠不酸"));
  }
}


// 晨风 writes his card's description, the last word still being composed by the input method, and
// clicks the top bar's back arrow: the description ends its writing, the composition kept in its
// text, before the arrow asks whether to give the card up; the alert stands over no field still
// taking the typing, and after 取消 the typing does not go on where it was left.
TEST(SameRealmLaunchedTest, TheBackArrowEndsTheWritingOfTheDescriptionBeforeItAsks) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("同服"));
  auto* page = app.frontmostAs<ZVSameRealmController>();
  ASSERT_NE(page, nullptr);
  app.tap(ui::Point{290, 42});  // the pen of the top bar
  auto* editor = app.frontmostAs<CreateSameRealmController>();
  ASSERT_NE(editor, nullptr);
  ui::TextView& description = *editor->m_miaoshuTV();
  ASSERT_TRUE(app.tap(description));
  ASSERT_TRUE(app.type("一起"));
  // What the desktop window hands over while the input method composes.
  ASSERT_TRUE(ui::Keyboard::shared().setMarkedText("玩", {1, 0}));
  app.settle();
  ASSERT_TRUE(description.hasMarkedText());

  app.tap(ui::Point{20, 42});  // the back arrow
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the arrow did not ask";
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr) << "the description still takes the typing under the alert";
  EXPECT_FALSE(description.hasMarkedText());
  EXPECT_EQ(description.text(), "一起玩");
  ASSERT_TRUE(app.tapText("取消"));
  ASSERT_EQ(app.frontmost(), editor);
  EXPECT_FALSE(app.type("吧")) << "typing went on into the description";
  EXPECT_EQ(description.text(), "一起玩");
}

}  // namespace

}  // namespace same_realm_launched_test
