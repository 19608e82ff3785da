// A remark name given in the launched program on the stand-ins: 晨风 names his friend 夜雨 from her
// page, and the list he opened her page from (his friends, the users he follows) shows her by that
// name when he goes back to it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile/MainPersonalViewController.h"
#include "profile/page/NewUserInfoController.h"
#include "profile/page/SetRemarkNameViewController.h"
#include "profile/personal/PersonalMenuCell.h"
#include "profile/relations/FansAndAttentionController.h"
#include "profile/relations/FansCell.h"
#include "profile/relations/FriendListViewController.h"
#include "profile/views/NewPersonalTableViewCell.h"
#include "discover/views/SearchResultView.h"
#include "support/app/LaunchedApp.h"
#include "support/ViewsOfKind.h"
#include "widgets/TextButton.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace remark_launched_test {

namespace {

using test::LaunchedApp;

using test::collect;

// The visible row of the list that shows this name, scrolling down for it.
NewPersonalTableViewCell* rowNamed(LaunchedApp& app, ui::View& list, const std::string& name) {
  for (int turn = 0; turn < 10; ++turn) {
    std::vector<NewPersonalTableViewCell*> rows;
    collect(list, rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == name && LaunchedApp::isVisible(*row)) return row;
    app.wheel(ui::Point{160, 400}, 0, 200);
  }
  return nullptr;
}

// The visible row of the followed list that shows this name, scrolling down for it.
FansCell* followedRowNamed(LaunchedApp& app, ui::View& lists, const std::string& name) {
  for (int turn = 0; turn < 10; ++turn) {
    std::vector<FansCell*> rows;
    collect(lists, rows);
    for (auto* row : rows)
      if (row->nameLabel->text() == name && LaunchedApp::isVisible(*row)) return row;
    app.wheel(ui::Point{160, 400}, 0, 200);
  }
  return nullptr;
}

// On the open user page: 备注 from its menu, the field emptied, the remark typed and saved; true
// once the editor has gone.
bool giveRemark(LaunchedApp& app, NewUserInfoController& page, const std::string& remark) {
  if (!app.tap(*page.editButton()) || !app.tapText("备注")) return false;
  auto* editor = app.frontmostAs<SetRemarkNameViewController>();
  if (editor == nullptr || !app.tap(*editor->m_remarkText())) return false;
  for (int i = 0; i < 10; ++i) app.pressBackspace();
  if (!app.type(remark) || !app.tapText("完 成")) return false;
  return app.waitUntil([&] { return app.frontmostAs<SetRemarkNameViewController>() == nullptr; });
}

}  // namespace

// 晨风 opens 夜雨's page from the users he follows (关注) and gives her a remark: back on that list,
// her row shows the remark, as her page does, not the nickname it was loaded with.
TEST(RemarkLaunchedTest, ARemarkGivenOnHerPageNamesHerInTheFollowedList) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  std::vector<PersonalMenuCell*> menus;
  collect(*own->view(), menus);
  ASSERT_FALSE(menus.empty());
  ASSERT_TRUE(app.tap(*menus.front()->attentionTb));
  auto* lists = app.frontmostAs<FansAndAttentionController>();
  ASSERT_NE(lists, nullptr);
  auto* her = followedRowNamed(app, *lists->view(), test::demoUserB().name);
  ASSERT_NE(her, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tap(*her));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  app.settle();
  ASSERT_TRUE(giveRemark(app, *page, "小雨")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  if (app.frontmostAs<NewUserInfoController>() == page) {
    ASSERT_TRUE(app.pressEscape());
  }
  ASSERT_EQ(app.frontmostAs<FansAndAttentionController>(), lists);
  EXPECT_NE(followedRowNamed(app, *lists->view(), "小雨"), nullptr)
      << "her row keeps the old name: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(followedRowNamed(app, *lists->view(), test::demoUserB().name), nullptr);
}

TEST(RemarkLaunchedTest, ARemarkGivenOnHerPageNamesHerInTheFriendsList) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  auto* own = app.frontmostAs<MainPersonalViewController>();
  ASSERT_NE(own, nullptr);
  std::vector<PersonalMenuCell*> menus;
  collect(*own->view(), menus);
  ASSERT_FALSE(menus.empty());
  ASSERT_TRUE(app.tap(*menus.front()->friendTb));
  auto* list = app.frontmostAs<FriendListViewController>();
  ASSERT_NE(list, nullptr);
  auto* her = rowNamed(app, *list->view(), test::demoUserB().name);
  ASSERT_NE(her, nullptr);
  ASSERT_TRUE(app.tap(*her));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(giveRemark(app, *page, "小雨")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  if (app.frontmostAs<NewUserInfoController>() == page) {
    page->navigationController()->popViewController(true);
    app.settle();
  }
  ASSERT_EQ(app.frontmostAs<FriendListViewController>(), list);
  EXPECT_NE(rowNamed(app, *list->view(), "小雨"), nullptr) << "the list names her by the remark";

  // The keyword search finds her by the remark, and shows her by it.
  list->view()->layoutIfNeeded();
  std::vector<SearchResultView*> panels;
  collect(*list->view(), panels);
  ASSERT_FALSE(panels.empty());
  auto* panel = panels.front();
  std::vector<ui::TableView*> tables;
  collect(*list->view(), tables);
  ASSERT_FALSE(tables.empty());
  tables.front()->setContentOffset(ui::Point{0, 0});
  app.settle();
  app.tap(ui::Point{160, 86});  // the search band under the top bar
  ASSERT_TRUE(LaunchedApp::isVisible(*panel));
  ASSERT_TRUE(app.type("小雨"));
  ASSERT_EQ(panel->mTableView->numberOfRows(0), 1);
  auto* found = dynamic_cast<NewPersonalTableViewCell*>(panel->mTableView->cellForRow(ui::IndexPath{0, 0}).get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->nameLabel->text(), "小雨");
}

}  // namespace remark_launched_test
