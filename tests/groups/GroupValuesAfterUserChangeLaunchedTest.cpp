// One demo user signs out of the launched program and the other signs in on the same home, then
// the first comes back: what the program keeps of a group both are in for the one signed in (his
// message setting of it, whether he was mentioned in it, its activity count) is shown to him
// alone, and is there again for him when he is back.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "groups/MyGroupInfomationController.h"
#include "serving/AppRequest.h"
#include "serving/ChatWire.h"
#include "serving/RequestTable.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LateAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/app/SignOutRoute.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace group_values_after_user_change_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 owns it, 夜雨 is one of its members.
constexpr const char* kGroupName = "周末开黑群";
constexpr const char* kGroupId = "500";

// Signs the one signed in out and `next` in through the screens.
bool changeUser(LaunchedApp& app, const test::DemoUser& next) {
  if (!test::signOut(app) || !app.signInThroughTheScreens(next)) return false;
  app.closeActivityPopUp();
  return true;
}

// ---- The message setting, on the group's page ----

// The group's page, opened from its chat, its setting row in sight; nullptr when it never was.
MyGroupInfomationController* openGroupPage(LaunchedApp& app) {
  KKChatController* chat = app.openChatFromMessagesTab(kGroupName);
  if (chat == nullptr || !app.tap(*chat->profileButton)) return nullptr;
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  if (page == nullptr) return nullptr;
  if (!LaunchedApp::isVisible(*page->settingLabel())) {
    const ui::Rect list = page->view()->bounds();
    app.wheel({list.midX(), list.midY()}, 0, 300);
  }
  return LaunchedApp::isVisible(*page->settingLabel()) ? page : nullptr;
}

// The setting row's text once it reads `wanted` (what it read last otherwise).
std::string settingShown(LaunchedApp& app, MyGroupInfomationController& page, const std::string& wanted) {
  std::string shown;
  app.waitUntil([&] {
    shown = page.settingLabel()->text();
    return shown == wanted;
  });
  return shown;
}

bool choose(LaunchedApp& app, MyGroupInfomationController& page, const char* setting) {
  return app.tap(*page.settingLabel()) && LaunchedApp::alert() != nullptr && app.tapText(setting);
}

void backToTheTabs(LaunchedApp& app, MyGroupInfomationController& page) {
  page.navigationController()->popToRootViewController(false);
  app.settle();
}

struct SettingCase {
  const char* name;
  // true: the setting is what an older program of the home kept for the whole home while 晨风
  // was signed in; false: 晨风 chooses it on the page.
  bool keptFromBefore;
};

class GroupSettingAfterUserChangeLaunchedTest : public ::testing::TestWithParam<SettingCase> {};

// The settings the server keeps for each user are not to be had at the sign-in (the answer fails),
// so the page shows what the program kept for the one signed in.
TEST_P(GroupSettingAfterUserChangeLaunchedTest, EachUserSeesHisOwnSettingOfTheGroup) {
  const SettingCase& c = GetParam();
  LaunchedApp::Options options;
  options.beforeLaunch = [&c](serving::StandInServers& servers) {
    servers.app().table().add("254", serving::RequestTable::Access::Session,
                              [](const serving::AppRequest&, const std::string&) {
                                return serving::RequestTable::refused("请稍后再试");
                              });
    if (c.keptFromBefore) base::UserDefaults::standard().setString(std::string("id") + kGroupId, "1");
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());

  MyGroupInfomationController* page = openGroupPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  if (!c.keptFromBefore) {
    ASSERT_TRUE(choose(app, *page, "屏蔽群消息"));
  }
  ASSERT_EQ(settingShown(app, *page, "屏蔽群消息"), "屏蔽群消息");
  backToTheTabs(app, *page);

  ASSERT_TRUE(changeUser(app, test::demoUserB()));
  page = openGroupPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(settingShown(app, *page, "接收消息并提醒"), "接收消息并提醒") << "夜雨 was shown 晨风's setting";
  ASSERT_TRUE(choose(app, *page, "接收消息但不提醒"));
  ASSERT_EQ(settingShown(app, *page, "接收消息但不提醒"), "接收消息但不提醒");
  backToTheTabs(app, *page);

  ASSERT_TRUE(changeUser(app, test::demoUserA()));
  page = openGroupPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(settingShown(app, *page, "屏蔽群消息"), "屏蔽群消息") << "晨风's own setting was not kept for him";
}

INSTANTIATE_TEST_SUITE_P(
    ChosenOrKept, GroupSettingAfterUserChangeLaunchedTest,
    ::testing::Values(SettingCase{"ChosenOnThePage", false}, SettingCase{"KeptFromBefore", true}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

// 晨风 signs in through the screens, which asks for his settings of his groups; he signs out before
// they come. They come while nobody is signed in: they are nobody's now, and are kept under no key
// of the home's, neither for a user nor for none ("_(null)").
TEST(GroupSettingAfterUserChangeLaunchedTest, SettingsThatComeAfterTheirUserSignedOutAreKeptForNobody) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(test::signOut(app));
  test::LateAnswers settings(app.servers(), "254");
  settings.holdFor(test::demoUserA().userId);
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserA()));
  app.closeActivityPopUp();
  ASSERT_EQ(settings.held(), 1) << "his sign-in asked for no settings";

  ASSERT_TRUE(test::signOut(app));
  app.wait(test::LateAnswers::kHold);
  ASSERT_EQ(settings.waiting(), 0) << "his settings never came";
  std::vector<std::string> nobodys;
  const base::Json kept = base::UserDefaults::standard().dictionaryRepresentation();
  for (const auto& [key, value] : kept.items())
    if (key.find("(null)") != std::string::npos) nobodys.push_back(key);
  EXPECT_TRUE(nobodys.empty()) << ::testing::PrintToString(nobodys);
}

// ---- The mention, on the group's row of the messages tab ----

// 夜雨 mentions 晨风 in the group; 晨风 signs out before he opens its chat. The group's row shows
// its last message after the sender's name, marked for the one mentioned.
TEST(GroupMentionAfterUserChangeLaunchedTest, TheMentionMarksTheRowOfTheMentionedUserAlone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_NE(app.other().sendCard(test::OtherUser::group(kGroupId), "晨风 今晚来吗",
                                 {{"groupAtUser", test::demoUserA().userId}, {"groupAtAll", ""}}),
            "");
  const std::string marked = "[有人@我]夜雨:晨风 今晚来吗";
  ASSERT_TRUE(app.waitForRow(marked)) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // 夜雨's own copy of the group's chat ends with its welcome line.
  ASSERT_TRUE(changeUser(app, test::demoUserB()));
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitForRow("北辰:欢迎来到周末开黑群！"))
      << "夜雨's row of the group: " << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(changeUser(app, test::demoUserA()));
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitForRow(marked)) << "晨风's mention was not kept for him: "
                                      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// ---- The activity count the program keeps of the group ----

// The stand-ins tell the one signed in of new activity in the group, a while after the last
// (saved at once, not with a burst); the count the program then keeps for him, once it has saved
// it.
int64_t activityArrives(LaunchedApp& app) {
  app.wait(6);
  bool saved = false;
  auto& centre = base::NotificationCenter::defaultCenter();
  auto watch = centre.addObserver("groupDynamic_msg", [&](const base::Notification&) { saved = true; });
  serving::WireTexts activity;
  activity.set(serving::msg::kMsgType, "groupDynamicMsgChange");
  activity.set(serving::msg::kBody, "{}");
  activity.set(serving::msg::kPayload, base::toJsonText({{"groupId", kGroupId}}));
  const bool sent = app.servers().chat().deliver(GameCommon::myUserId(), activity);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(sent && app.waitUntil([&] { return saved; })) << "the activity was never saved";
  centre.removeObserver(watch);
  return base::UserDefaults::standard().integerForKey(
      GameCommon::perUserKey(std::string("groupDynamic_msg_count") + kGroupId));
}

TEST(GroupActivityAfterUserChangeLaunchedTest, EachUserCountsTheGroupsActivityThatCameToHim) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  EXPECT_EQ(activityArrives(app), 1);

  ASSERT_TRUE(changeUser(app, test::demoUserB()));
  EXPECT_EQ(activityArrives(app), 1) << "夜雨's count began at 晨风's";

  ASSERT_TRUE(changeUser(app, test::demoUserA()));
  EXPECT_EQ(activityArrives(app), 2) << "晨风's count was not kept for him";
  EXPECT_FALSE(base::UserDefaults::standard().hasKey(std::string("groupDynamic_msg_count") + kGroupId))
      << "a count is kept for whoever comes";
}

}  // namespace

}  // namespace group_values_after_user_change_launched_test
