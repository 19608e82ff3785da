// The member list of 周末开黑群 as 晨风 meets it in the program launched on the stand-ins (the
// group's page, its 群成员 row): the members stand under the headers of their roles, each header's
// name whole inside its header, where no row covers it.

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "groups/MembersListViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace group_member_list_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendName = "周末开黑群";

TEST(GroupMemberListLaunchedTest, TheMembersStandUnderTheirRolesHeaders) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText(kWeekendName)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  }));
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

}  // namespace

}  // namespace group_member_list_launched_test
