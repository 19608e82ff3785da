// A member's role changed by the group's owner while the member has the group's page open, in the
// program launched on the stand-ins: 夜雨 looks at the page of 周末开黑群 when 晨风 makes her one of
// its administrators, and the page offers her 群管理 as soon as the server's notice is in.

#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/MyGroupManageZController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"

namespace group_role_change_launched_test {

namespace {

using test::LaunchedApp;

constexpr const char* kWeekendGroup = "500";

TEST(GroupRoleChangeLaunchedTest, AMemberMadeAnAdministratorIsOfferedTheManagementOnHerOpenPage) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* page = weekend_group_route::openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->moreButton()); }));
  ASSERT_FALSE(LaunchedApp::isVisible(*page->manageButton())) << "a plain member is offered the management";

  // 晨风 makes her an administrator on his own program.
  const auto up = app.other().call(
      "253", {{"groupId", kWeekendGroup}, {"type", "1"}, {"memberUserid", test::demoUserB().userId}});
  ASSERT_TRUE(up.ok) << up.error.dump();

  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->manageButton()); }))
      << "her open page offers no management";
  ASSERT_EQ(app.frontmostAs<MyGroupInfomationController>(), page);
  ASSERT_TRUE(app.tap(*page->manageButton()));
  auto* manage = app.frontmostAs<MyGroupManageZController>();
  ASSERT_NE(manage, nullptr) << "群管理 opened nothing";
  EXPECT_TRUE(LaunchedApp::showsText("编辑群资料"));
  EXPECT_FALSE(LaunchedApp::showsText("设置群管理")) << "an administrator is offered the owner's tasks";
}

}  // namespace

}  // namespace group_role_change_launched_test
