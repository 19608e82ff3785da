// A group's other members see who came into it and who went out of it, in the program launched
// on the stand-ins as 晨风 (the owner of 周末开黑群 and of 艾欧尼亚同服群) with 夜雨 on the other
// side: her leaving is a line of the group's chat; her joining, once he agrees to her application
// on 群通知, is the group's joining card in the chat of the group she came into.

#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/KKJoinGroupCell.h"
#include "groups/JoinApplyViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/View.h"

namespace group_comings_and_goings_launched_test {

namespace {

using test::LaunchedApp;
using weekend_group_route::kWeekendName;

constexpr const char* kWeekendGroup = "500";
// 晨风 owns it alone.
constexpr const char* kRealmGroup = "510";
constexpr const char* kRealmGroupName = "艾欧尼亚同服群";

// The messages tab lists the row (once it has refreshed) and the row opens its chat.
KKChatController* openChat(LaunchedApp& app, const std::string& name) {
  if (!app.selectTab(3)) return nullptr;
  const bool listed = app.waitUntil([&] {
    if (LaunchedApp::showsText(name)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  });
  if (!listed || !app.tapText(name)) return nullptr;
  return app.frontmostAs<KKChatController>();
}

bool hasJoinCard(const ui::View& view) {
  if (dynamic_cast<const KKJoinGroupCell*>(&view) && LaunchedApp::isVisible(view)) return true;
  for (const auto& sub : view.subviews())
    if (hasJoinCard(*sub)) return true;
  return false;
}

}  // namespace

TEST(GroupComingsAndGoingsLaunchedTest, TheOwnersOpenChatShowsTheMemberWhoLeft) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* chat = openChat(app, kWeekendName);
  ASSERT_NE(chat, nullptr);

  const auto left = app.other().call("247", {{"groupId", kWeekendGroup}});
  ASSERT_TRUE(left.ok) << left.error.dump();
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("夜雨退出了本群"); }))
      << "his chat never shows that she left: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(app.frontmostAs<KKChatController>(), chat);
}

TEST(GroupComingsAndGoingsLaunchedTest, TheOwnerWhoAgreesFindsHerJoiningInTheGroupsChat) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto applied = app.other().call(
      "232", {{"groupId", kRealmGroup}, {"msg", "艾欧尼亚-夜雨法师 申请入群\n"}, {"characterId", ""}, {"gameid", "1"}});
  ASSERT_TRUE(applied.ok) << applied.error.dump();
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow("群通知"));
  ASSERT_TRUE(app.tapText("群通知"));
  ASSERT_NE(app.frontmostAs<JoinApplyViewController>(), nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("同意"); }));
  ASSERT_TRUE(app.tapText("同意"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("已同意"); }));
  ASSERT_TRUE(app.pressEscape());

  auto* chat = openChat(app, kRealmGroupName);
  ASSERT_NE(chat, nullptr) << "the group she joined has no row in his messages tab";
  EXPECT_TRUE(app.waitUntil([&] { return hasJoinCard(*chat->view()); }))
      << "his chat of the group shows no card of her joining: "
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("夜雨加入了本群"));
}

}  // namespace group_comings_and_goings_launched_test
