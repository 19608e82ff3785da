// The member list of 周末开黑群 as 晨风 meets it in the program launched on the stand-ins (the
// group's page, its 群成员 row): the members stand under the headers of their roles, each header's
// name whole inside its header, where no row covers it; a member who is signed in now shows as
// active now, not as gone for a month; a search whose typing has ended (a member found was
// opened and left again) keeps its field and its 取消 above the members found.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "chat/screen/KKChatController.h"
#include "groups/MembersListViewController.h"
#include "groups/NewGroupMemberCell.h"
#include "groups/RemoveGroupMemberController.h"
#include "groups/MyGroupInfomationController.h"
#include "media/UIImageViewNetImage.h"
#include "support/ViewsOfKind.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "widgets/MySearchBar.h"

namespace group_member_list_launched_test {

namespace {

using test::LaunchedApp;
using weekend_group_route::kWeekendName;
using weekend_group_route::openWeekendPage;

// The group's member list, opened from its page's 群成员 row and settled; nullptr when a step fails.
MembersListViewController* openMembers(LaunchedApp& app) {
  if (openWeekendPage(app) == nullptr || !app.tapText("群成员")) return nullptr;
  auto* members = app.frontmostAs<MembersListViewController>();
  if (members != nullptr) app.settle();
  return members;
}

TEST(GroupMemberListLaunchedTest, TheMembersStandUnderTheirRolesHeaders) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  ASSERT_NE(app.frontmostAs<MyGroupInfomationController>(), nullptr);
  ASSERT_TRUE(app.tapText("群成员"));
  auto* members = app.frontmostAs<MembersListViewController>();
  ASSERT_NE(members, nullptr);
  app.settle();

  // 晨风 owns the group, 北辰 helps him run it, the others are members.
  for (const char* header : {"群主", "管理员", "群成员"})
    EXPECT_TRUE(LaunchedApp::showsText(header)) << "no header " << header;
  EXPECT_TRUE(LaunchedApp::showsText("北辰"));

  ui::TableView& table = *members->memberTable();
  for (int64_t section = 0; section < table.numberOfSections(); ++section) {
    SCOPED_TRACE(section);
    const auto header = table.headerViewForSection(section);
    ASSERT_NE(header, nullptr);
    ui::Label* name = nullptr;
    for (const auto& sub : header->subviews())
      if (auto* label = dynamic_cast<ui::Label*>(sub.get())) name = label;
    ASSERT_NE(name, nullptr);
    const double needed = name->sizeThatFits({name->frame().width(), 0}).height;
    EXPECT_LE(needed, name->frame().height()) << name->text() << " is cut: it needs " << needed;
    const ui::Rect shown = name->convertRectToView(name->bounds(), &table);
    EXPECT_LE(shown.maxY(), table.rectForHeaderInSection(section).maxY() + 0.5)
        << name->text() << " reaches under the section's first row";
  }
}

// The page's 群成员 row of a group of five: its heads stand beside the count and all before the
// row's arrow, none under it.
TEST(GroupMemberListLaunchedTest, ThePagesMembersRowKeepsEveryHeadBeforeItsArrow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  auto* table = test::firstIn<ui::TableView>(*page->view());
  ASSERT_NE(table, nullptr);
  // The members row and its heads (the buttons of its content), once the page's answer is in.
  ui::TableViewCell* row = nullptr;
  std::vector<ui::Button*> heads;
  ASSERT_TRUE(app.waitUntil([&] {
    row = nullptr;
    heads.clear();
    for (const auto& cell : table->visibleCells()) {
      std::vector<ui::Label*> labels;
      test::collect(*cell->contentView(), labels);
      for (auto* label : labels)
        if (label->text() == "群成员") row = cell.get();
    }
    if (row != nullptr) test::collect(*row->contentView(), heads);
    return heads.size() >= 4;
  })) << "the members row shows no heads";
  app.settle();
  heads.clear();
  test::collect(*row->contentView(), heads);
  ui::View* arrow = row->currentAccessoryView();
  ASSERT_NE(arrow, nullptr) << "the members row has no arrow";
  const ui::Rect arrowFrame = arrow->convertRectToView(arrow->bounds(), row);
  for (auto* head : heads) {
    const ui::Rect shown = head->convertRectToView(head->bounds(), row);
    EXPECT_LE(shown.maxX(), arrowFrame.minX()) << "a head at x " << shown.minX() << " lies under the arrow";
  }
}

TEST(GroupMemberListLaunchedTest, AMemberSignedInNowShowsAsActiveNow) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 is signed in to chat on his own program.
  ASSERT_TRUE(app.other().signedIn());
  auto* members = openMembers(app);
  ASSERT_NE(members, nullptr);

  ui::TableView& table = *members->memberTable();
  std::string active;
  std::string other;
  for (int64_t section = 0; section < table.numberOfSections(); ++section) {
    for (int64_t row = 0; row < table.numberOfRows(section); ++row) {
      auto cell = std::dynamic_pointer_cast<NewGroupMemberCell>(table.cellForRow({section, row}));
      if (!cell) continue;
      if (cell->nameLabel->text() == test::demoUserB().name) active = cell->timeLabel->text();
      if (cell->nameLabel->text() == "老K") other = cell->timeLabel->text();
    }
  }
  EXPECT_EQ(active, "1分钟前") << "夜雨, signed in now, shows as active " << active;
  // 老K never signs in: he was last seen where the demo world placed him, five hours before.
  EXPECT_EQ(other, "5小时前") << "老K, who never signs in, shows as active " << other;
}

// 周末开黑群 is a group of the game of 艾欧尼亚: 夜雨, who plays 夜雨星辰 of 华东一区 first and 夜雨法师
// of 艾欧尼亚 besides, stands in its list by her character of that game, with that game's icon.
TEST(GroupMemberListLaunchedTest, EachMemberStandsByHisCharacterOfTheGroupsGame) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* members = openMembers(app);
  ASSERT_NE(members, nullptr);

  ui::TableView& table = *members->memberTable();
  std::shared_ptr<NewGroupMemberCell> hers;
  std::shared_ptr<NewGroupMemberCell> his;
  for (int64_t section = 0; section < table.numberOfSections(); ++section) {
    for (int64_t row = 0; row < table.numberOfRows(section); ++row) {
      auto cell = std::dynamic_pointer_cast<NewGroupMemberCell>(table.cellForRow({section, row}));
      if (cell && cell->nameLabel->text() == test::demoUserB().name) hers = cell;
      if (cell && cell->nameLabel->text() == "北辰") his = cell;
    }
  }
  ASSERT_NE(hers, nullptr);
  ASSERT_NE(his, nullptr);
  EXPECT_EQ(hers->roleNameLabel->text(), "艾欧尼亚") << "she stands by a character of another game";
  const auto icon = UIImageViewNetImage::imageURL(*hers->gameImg);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon, UIImageViewNetImage::imageURL(*his->gameImg))
      << "her game's icon is not that of 北辰, who plays the group's game alone";
}

TEST(GroupMemberListLaunchedTest, ASearchLeftForAMembersPageKeepsItsFieldAndCancel) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* members = openMembers(app);
  ASSERT_NE(members, nullptr);

  ASSERT_TRUE(app.tap(*members->searchBar()));
  ASSERT_TRUE(app.type("青"));
  ASSERT_TRUE(LaunchedApp::showsText("青柠"));
  EXPECT_FALSE(LaunchedApp::showsText("北辰"));
  // 青柠's page, and back to what was found.
  ASSERT_TRUE(app.tapText("青柠"));
  ASSERT_NE(app.frontmost(), members);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), members);

  EXPECT_TRUE(LaunchedApp::isVisible(*members->searchBar()->searchField()))
      << "the members found cover the search field";
  EXPECT_TRUE(LaunchedApp::showsText("青柠"));
  ASSERT_TRUE(app.tapText("取消")) << "no way out of the search but leaving the list";
  for (const char* name : {"晨风", "北辰", "青柠"}) EXPECT_TRUE(LaunchedApp::showsText(name)) << name;
}

// A screen of the group's members with a search, opened from the group's page: its search bar and
// what shows what it finds.
struct MemberSearch {
  MySearchBar* bar = nullptr;
  ui::SearchDisplay* display = nullptr;
};

struct SearchScreen {
  const char* name;
  std::function<MemberSearch(LaunchedApp&, MyGroupInfomationController&)> open;
};

class MembersFoundTest : public ::testing::TestWithParam<SearchScreen> {};

// The members found are drawn as in the list: each row with its own line, and no lines under the
// empty space below the last one.
TEST_P(MembersFoundTest, TheMembersFoundShowNoLinesUnderTheEmptyRows) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  const MemberSearch search = GetParam().open(app, *page);
  ASSERT_NE(search.bar, nullptr);
  ASSERT_NE(search.display, nullptr);
  app.settle();

  ASSERT_TRUE(app.tap(*search.bar));
  ASSERT_TRUE(app.type("青"));
  ASSERT_TRUE(LaunchedApp::showsText("青柠"));
  const auto& results = search.display->searchResultsTableView();
  ASSERT_TRUE(LaunchedApp::isVisible(*results));
  size_t lines = 0;
  for (const auto& line : results->fillerSeparators()) lines += LaunchedApp::isVisible(*line) ? 1 : 0;
  EXPECT_EQ(lines, 0u) << "the results draw lines under their empty rows";
  EXPECT_EQ(results->separatorStyle(), ui::TableViewCellSeparatorStyle::None)
      << "each member found shows a second line under its own";
}

INSTANTIATE_TEST_SUITE_P(
    GroupScreens, MembersFoundTest,
    ::testing::Values(SearchScreen{"MemberList",
                                   [](LaunchedApp& app, MyGroupInfomationController&) -> MemberSearch {
                                     if (!app.tapText("群成员")) return {};
                                     auto* members = app.frontmostAs<MembersListViewController>();
                                     if (members == nullptr) return {};
                                     return {members->searchBar().get(), members->searchDisplay()};
                                   }},
                      SearchScreen{"Removal",
                                   [](LaunchedApp& app, MyGroupInfomationController& page) -> MemberSearch {
                                     if (!app.tap(*page.manageButton()) || !app.tapText("移除群成员")) return {};
                                     auto* removal = app.frontmostAs<RemoveGroupMemberController>();
                                     if (removal == nullptr) return {};
                                     return {removal->searchBar().get(), removal->searchDisplay()};
                                   }}),
    [](const ::testing::TestParamInfo<SearchScreen>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace group_member_list_launched_test
