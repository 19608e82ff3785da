// The same-realm page in the launched program on the stand-ins, as a demo user goes about it from
// the discover entries of the second tab.

#include <gtest/gtest.h>

#include "discover/samerealm/CreateSameRealmController.h"
#include "discover/samerealm/MSameRealmView.h"
#include "discover/samerealm/SameRealmCell.h"
#include "discover/samerealm/ZVSameRealmController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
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

}  // namespace

}  // namespace same_realm_launched_test
