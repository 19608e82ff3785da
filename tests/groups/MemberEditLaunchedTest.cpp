// The member management screen as 晨风, owner of 周末开黑群, meets it in the program launched on the
// stand-ins when the application server gives no answer: listing the members or appointing 夜雨
// tells him the network failed, as the other screens do, instead of an empty alert.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "chat/screen/KKChatController.h"
#include "groups/MemberEditViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/MyGroupManageZController.h"
#include "messages/MessageView.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Window.h"

namespace member_edit_launched_test {

namespace {

using test::LaunchedApp;
using weekend_group_route::kWeekendName;
using weekend_group_route::openWeekendPage;

constexpr const char* kNetworkFailure = "网络异常，请检查网络";

// 晨风's management menu of 周末开黑群: its row in the messages tab, the chat's title bar, the
// group's page and its manage button.
MyGroupManageZController* openManageMenu(LaunchedApp& app) {
  auto* page = openWeekendPage(app);
  if (page == nullptr || !app.tap(*page->manageButton())) return nullptr;
  return app.frontmostAs<MyGroupManageZController>();
}

enum class Step { ListingTheMembers, AppointingAnAdministrator };

struct FailureCase {
  const char* name;
  Step step;
};

class MemberEditNoAnswerLaunchedTest : public ::testing::TestWithParam<FailureCase> {};

}  // namespace

TEST_P(MemberEditNoAnswerLaunchedTest, SaysTheNetworkFailedInsteadOfAnEmptyAlert) {
  const FailureCase& c = GetParam();
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_NE(openManageMenu(app), nullptr);

  if (c.step == Step::ListingTheMembers) {
    app.servers().app().setReachable(false);
    ASSERT_TRUE(app.tapText("设置群管理"));
    ASSERT_NE(app.frontmostAs<MemberEditViewController>(), nullptr);
  } else {
    ASSERT_TRUE(app.tapText("设置群管理"));
    ASSERT_NE(app.frontmostAs<MemberEditViewController>(), nullptr);
    ASSERT_TRUE(app.tapText(test::demoUserB().name)) << "夜雨 is not listed";
    ASSERT_NE(LaunchedApp::alert(), nullptr);
    ASSERT_EQ(LaunchedApp::alert()->message(), "您确定设置该用户为管理员吗?");
    app.servers().app().setReachable(false);
    ASSERT_TRUE(app.tapText("确定"));
  }
  app.settle();

  const ui::AlertView* alert = LaunchedApp::alert();
  EXPECT_TRUE(alert == nullptr || !alert->message().empty())
      << "an alert titled \"" << alert->title() << "\" says nothing";
  EXPECT_TRUE(LaunchedApp::showsToast(kNetworkFailure)) << "the failure passes without a word";
  EXPECT_NE(app.frontmostAs<MemberEditViewController>(), nullptr) << "the screen is left";
  app.servers().app().setReachable(true);
}

INSTANTIATE_TEST_SUITE_P(
    WithoutTheServersAnswer, MemberEditNoAnswerLaunchedTest,
    ::testing::Values(FailureCase{"ListingTheMembers", Step::ListingTheMembers},
                      FailureCase{"AppointingAnAdministrator", Step::AppointingAnAdministrator}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace member_edit_launched_test
