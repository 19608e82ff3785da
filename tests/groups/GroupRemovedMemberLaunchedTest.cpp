// A member removed from a group by its owner, in the program launched on the stand-ins as 夜雨
// while 晨风, on his own program, removes her from 周末开黑群: the group leaves her messages tab
// (as when she leaves it herself), 群通知 tells her why, and an open 我的群组 drops it at once.

#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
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
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText(kWeekendName)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  }));

  ASSERT_TRUE(ownerRemovesHer(app));
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText(kRemovalNotice)) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  })) << "群通知 does not tell her: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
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

// How 晨风 ends her membership: the request his program sends and the notice hers then posts.
struct EndingCase {
  const char* name;
  const char* code;
  const char* notice;
};

class MyGroupsEndingTest : public ::testing::TestWithParam<EndingCase> {};

TEST_P(MyGroupsEndingTest, AnOpenMyGroupsDropsTheGroupAtOnce) {
  const EndingCase& c = GetParam();
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kWeekendName); }));

  bool heard = false;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token = center.addObserver(c.notice, [&](const base::Notification&) { heard = true; });
  base::Json params{{"groupId", kWeekendGroup}};
  if (std::string(c.code) == "711") params["memberUserId"] = test::demoUserB().userId;
  const auto ended = app.other().call(c.code, params);
  ASSERT_TRUE(ended.ok) << ended.error.dump();
  const bool arrived = app.waitUntil([&] { return heard; });
  center.removeObserver(token);
  ASSERT_TRUE(arrived) << "her program never heard of it";
  app.settle();
  ASSERT_NE(app.frontmostAs<GroupListViewController>(), nullptr);
  EXPECT_FALSE(LaunchedApp::showsText(kWeekendName)) << "我的群组 still lists the group";
}

INSTANTIATE_TEST_SUITE_P(ByTheOwner, MyGroupsEndingTest,
                         ::testing::Values(EndingCase{"Removed", "711", "kickOffGroupGroup"},
                                           EndingCase{"Dissolved", "246", "disbandGroup"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace group_removed_member_launched_test
