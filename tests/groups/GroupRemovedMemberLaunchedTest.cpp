// A member removed from a group by its owner, in the program launched on the stand-ins as 夜雨
// while 晨风, on his own program, removes her from 周末开黑群: the group leaves her messages tab
// (as when she leaves it herself), 群通知 tells her why, and an open 我的群组 drops it at once;
// it takes in as promptly a group he invites her into.

#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "ui/AlertView.h"
#include "groups/GroupListViewController.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"

namespace group_removed_member_launched_test {

namespace {

using test::LaunchedApp;
using weekend_group_route::kWeekendName;

constexpr const char* kWeekendGroup = "500";
// 北辰's welcome, the group's last line in every member's messages tab.
constexpr const char* kWeekendWelcome = "欢迎来到周末开黑群";
constexpr const char* kRemovalNotice = "您已被移出群组[周末开黑群]";

LaunchedApp::Options asYeYu() {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  return options;
}

bool showsPart(const std::string& part) {
  for (const std::string& text : LaunchedApp::visibleTexts())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// 晨风 removes 夜雨 from the group; returns once her program has taken the removal in.
bool ownerRemovesHer(LaunchedApp& app) {
  bool heard = false;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token =
      center.addObserver("kickOffGroupGroup", [&](const base::Notification&) { heard = true; });
  const auto removed = app.other().call(
      "711", {{"groupId", kWeekendGroup}, {"memberUserId", test::demoUserB().userId}});
  EXPECT_TRUE(removed.ok) << removed.error.dump();
  const bool arrived = removed.ok && app.waitUntil([&] { return heard; });
  center.removeObserver(token);
  return arrived;
}

}  // namespace

TEST(GroupRemovedMemberLaunchedTest, TheGroupLeavesHerMessagesTabAndGroupNoticesSayWhy) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));

  ASSERT_TRUE(ownerRemovesHer(app));
  ASSERT_TRUE(app.waitForRow(kRemovalNotice)) << "群通知 does not tell her: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(LaunchedApp::showsText(kWeekendName))
      << "the group she was removed from keeps its row: "
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(showsPart(kWeekendWelcome));
  EXPECT_TRUE(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(kWeekendGroup, 0, 20).empty());

  // The next launch's list is made from the store: the row does not come back either.
  app.enterBackground();
  app.enterForeground();
  app.wait(MessageView::kRefreshInterval);
  EXPECT_FALSE(LaunchedApp::showsText(kWeekendName));
  EXPECT_TRUE(LaunchedApp::showsText(kRemovalNotice));
}

// Removed while she is in the group's chat: the chat empties; what she writes next is answered by
// "对不起，您已经不在该群组里", whose "确定" takes her back to the messages tab, where 群通知 still
// tells her why, as when the removal finds her anywhere else.
TEST(GroupRemovedMemberLaunchedTest, RemovedWhileInTheGroupsChatSheFindsWhyInGroupNotices) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));
  ASSERT_TRUE(app.tapText(kWeekendName));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr) << "the group's row opened no chat";

  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_TRUE(ownerRemovesHer(app));
  app.settle();
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type("还在吗"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "what she wrote went without a word";
  ASSERT_EQ(LaunchedApp::alert()->message(), "对不起，您已经不在该群组里");
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() == nullptr; }))
      << "the chat stayed";
  EXPECT_TRUE(app.waitForRow(kRemovalNotice)) << "群通知 does not tell her: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(kWeekendName)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// Invited into a group and removed from it again: 群通知 keeps both notices, and the 开始聊天 of
// the older one opens a chat that tells her she is no longer in the group rather than one she
// could write into.
TEST(GroupRemovedMemberLaunchedTest, TheStartChatOfAnOldJoinNoticeSaysSheIsNoLongerInTheGroup) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  auto& center = base::NotificationCenter::defaultCenter();
  bool joined = false;
  bool removed = false;
  const auto joinToken =
      center.addObserver("joinGroupSuccessMessage", [&](const base::Notification&) { joined = true; });
  const auto removeToken =
      center.addObserver("kickOffGroupGroup", [&](const base::Notification&) { removed = true; });
  const auto invited = app.other().call("258", {{"groupId", "510"}, {"userids", "10002"}});
  EXPECT_TRUE(invited.ok) << invited.error.dump();
  const bool joinArrived = invited.ok && app.waitUntil([&] { return joined; });
  const auto out = app.other().call("711", {{"groupId", "510"}, {"memberUserId", "10002"}});
  EXPECT_TRUE(out.ok) << out.error.dump();
  const bool removalArrived = out.ok && app.waitUntil([&] { return removed; });
  center.removeObserver(joinToken);
  center.removeObserver(removeToken);
  ASSERT_TRUE(joinArrived && removalArrived);

  const char* removal = "您已被移出群组[艾欧尼亚同服群]";
  ASSERT_TRUE(app.waitForRow(removal)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(removal));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("您已加入群组[艾欧尼亚同服群]"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText("开始聊天"));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr) << "开始聊天 opened no chat";
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the chat of a group she is no longer in says nothing";
  EXPECT_EQ(LaunchedApp::alert()->message(), "对不起，您已经不在该群组里");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() == nullptr; }))
      << "the chat stayed";
}

// What 晨风 does to her membership on his program: the request, its parameters, the notice her
// program then posts, and the group 我的群组 then lists or no longer lists.
struct MembershipCase {
  const char* name;
  const char* code;
  base::Json params;
  const char* notice;
  const char* groupName;
  bool listed;
};

class MyGroupsMembershipTest : public ::testing::TestWithParam<MembershipCase> {};

TEST_P(MyGroupsMembershipTest, AnOpenMyGroupsFollowsAMembershipChangedElsewhere) {
  const MembershipCase& c = GetParam();
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kWeekendName); }));
  ASSERT_NE(LaunchedApp::showsText(c.groupName), c.listed);

  bool heard = false;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token = center.addObserver(c.notice, [&](const base::Notification&) { heard = true; });
  const auto changed = app.other().call(c.code, c.params);
  ASSERT_TRUE(changed.ok) << changed.error.dump();
  const bool arrived = app.waitUntil([&] { return heard; });
  center.removeObserver(token);
  ASSERT_TRUE(arrived) << "her program never heard of it";
  app.settle();
  ASSERT_NE(app.frontmostAs<GroupListViewController>(), nullptr);
  EXPECT_EQ(LaunchedApp::showsText(c.groupName), c.listed)
      << "我的群组 still shows what it showed before: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

INSTANTIATE_TEST_SUITE_P(
    ByTheOwner, MyGroupsMembershipTest,
    ::testing::Values(
        MembershipCase{"Removed", "711", {{"groupId", kWeekendGroup}, {"memberUserId", "10002"}},
                       "kickOffGroupGroup", kWeekendName, false},
        MembershipCase{"Dissolved", "246", {{"groupId", kWeekendGroup}}, "disbandGroup", kWeekendName, false},
        MembershipCase{"InvitedIn", "258", {{"groupId", "510"}, {"userids", "10002"}},
                       "joinGroupSuccessMessage", "艾欧尼亚同服群", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace group_removed_member_launched_test
