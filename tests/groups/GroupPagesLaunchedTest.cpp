// The group pages reached as a person reaches them, in the program launched on the stand-ins as
// 晨风: an application to his group brings the notices row to the messages tab, which opens the
// group notifications page; the message setting chosen on the group page is the one a reopened
// page shows, whether the server took it or refused it.

#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/UserDefaults.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupListViewController.h"
#include "groups/GroupView.h"
#include "groups/JoinApplyViewController.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/SearchGroupViewController.h"
#include "messages/MessageView.h"
#include "groups/MyGroupInfomationController.h"
#include "serving/AppRequest.h"
#include "serving/GroupBook.h"
#include "serving/RequestTable.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace group_pages_launched_test {

namespace {

using test::LaunchedApp;

// 周末开黑群: 晨风 owns it, 夜雨 is a member; its welcome line is the group's row in the messages tab.
constexpr const char* kWeekendGroup = "500";
constexpr const char* kWeekendWelcome = "欢迎来到周末开黑群！";
// 晨风 alone owns it; 夜雨 is not in it.
constexpr const char* kOwnGroup = "510";
// A group of game 2, the game 夜雨 plays, that neither demo user is in.
constexpr const char* kNightGroup = "520";
constexpr const char* kNightGroupName = "夜猫子开黑团";

// The row of the messages tab whose text holds the part, or "".
std::string rowWith(const std::string& part) {
  for (const auto& text : LaunchedApp::visibleTexts())
    if (text.find(part) != std::string::npos) return text;
  return "";
}

TEST(GroupPagesLaunchedTest, AnApplicationBringsTheNoticesRowWhichOpensTheNotificationsPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  // 夜雨 applies to the group 晨风 owns alone: the server's notice reaches the owner.
  const auto reply = app.other().call("232", {{"groupId", kOwnGroup}, {"msg", "带我一起玩"}});
  ASSERT_TRUE(reply.ok) << reply.error.dump();
  // The list takes changes in at most once a second: the clock moves on while it waits.
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText("群通知");
  })) << "no notices row in the messages tab";

  ASSERT_TRUE(app.tapText("群通知"));
  auto* page = app.frontmostAs<JoinApplyViewController>();
  ASSERT_NE(page, nullptr) << "the row opened no notifications page (the screen registered at launch)";
  EXPECT_TRUE(LaunchedApp::showsText("群组通知页"));
  // The application itself, with its answers.
  EXPECT_FALSE(rowWith("带我一起玩").empty());
  EXPECT_TRUE(LaunchedApp::showsText("同意"));
}

// 夜雨 withdraws his application to a group from its page, opened from the hot groups of 个人 →
// 群组 and then from its interest tag's search: the page closes and the group lists beneath it
// load again. The hot groups do so out of sight, two screens down, and show no overlay there
// (one in no window is a programming error, which fails the test).
TEST(GroupPagesLaunchedTest, AWithdrawnApplicationReloadsTheListsBeneathWithNoOverlayOutOfSight) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  const auto applied = test::callAppServer(app.servers().app().baseUrl(), "232",
                                           {{"groupId", kNightGroup}, {"msg", "带我一起玩"}}, token);
  ASSERT_TRUE(applied.ok) << applied.error.dump();

  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  auto* lists = app.frontmostAs<GroupListViewController>();
  ASSERT_NE(lists, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kNightGroupName); }))
      << "the hot groups of game 2 do not list the group";
  ASSERT_TRUE(app.tapText(kNightGroupName));
  ASSERT_NE(app.frontmostAs<MyGroupInfomationController2>(), nullptr);
  // Its interest tag opens the search for the tag's groups, and the group again from there: the
  // hot groups are now two screens down.
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("夜猫子"); }));
  ASSERT_TRUE(app.tapText("夜猫子"));
  auto* search = app.frontmostAs<SearchGroupViewController>();
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kNightGroupName); }));
  ASSERT_TRUE(app.tapText(kNightGroupName));
  ASSERT_NE(app.frontmostAs<MyGroupInfomationController2>(), nullptr);

  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("撤销申请"); }));
  ASSERT_TRUE(app.tapText("撤销申请"));
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == search; })) << "the page did not close";
  app.wait(1);
  // Back on the hot groups, the group is listed again.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmost(), lists);
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kNightGroupName); }));
}

// The group browser of 个人 → 群组 looks through every kind of game 2's groups: each shows the
// stand-ins' group of its kind, and a kind without any group says so ("暂无数据!") also after the
// hot groups have shown rows, instead of an empty white page; the next kind with groups takes the
// word away again.
TEST(GroupPagesLaunchedTest, EachKindOfTheBrowserShowsItsGroupsOrSaysThereAreNone) {
  LaunchedApp::Options options;
  // The fans group of game 2 is gone: that kind has no group.
  options.beforeLaunch = [](serving::StandInServers& servers) {
    ASSERT_TRUE(servers.groups().save("550", "老K的粉丝团", "10005",
                                      base::Json{{"gameid", "2"}, {"groupType", "1"}, {"dissolved", "1"}}));
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  auto* lists = app.frontmostAs<GroupListViewController>();
  ASSERT_NE(lists, nullptr);
  auto& browser = *lists->groupView();
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kNightGroupName); }))
      << "the hot groups of game 2 do not list the group";
  const auto saysEmpty = [] { return LaunchedApp::showsText(GroupView::kEmptyText); };
  EXPECT_FALSE(saysEmpty());

  const struct {
    const char* kind;
    // The group the kind shows, or nullptr for none.
    const char* group;
  } cases[] = {{"同城群", "上海开黑同城群"}, {"粉丝群", nullptr}, {"同服群", "华东一区同服群"},
               {"同阶群", "黄金段位互助群"}, {"粉丝群", nullptr}, {"兴趣群", kNightGroupName},
               {"热门", "黄金段位互助群"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_TRUE(app.tap(*browser.sortButton()));
    ASSERT_TRUE(app.tapText(c.kind));
    if (c.group == nullptr) {
      EXPECT_TRUE(app.waitUntil(saysEmpty)) << "an empty kind shows a blank page";
      EXPECT_EQ(browser.m_GroupTableView()->numberOfRows(0), 0);
      continue;
    }
    EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(c.group); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    EXPECT_FALSE(saysEmpty());
  }
}

// The footer under a group search offers more only while the last page came full: one group
// found says there is no more, as the user search does; twenty-five found offer the next page
// and, once it came, say there is no more.
TEST(GroupPagesLaunchedTest, AGroupSearchsFooterOffersMoreOnlyAfterAFullPage) {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    for (int i = 0; i < 25; ++i) {
      ASSERT_TRUE(servers.groups().save(std::to_string(900 + i), "练习赛" + std::to_string(i) + "群", "10005",
                                        base::Json{{"gameid", "1"}, {"groupType", "4"}}));
    }
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const auto search = [&](const std::string& text) -> SearchGroupViewController* {
    if (!app.tapText("搜索群名或群号") || !app.type(text) || !app.pressReturn()) return nullptr;
    auto* page = app.frontmostAs<SearchGroupViewController>();
    if (page == nullptr || !app.waitUntil([&] { return !page->groupList().empty(); })) return nullptr;
    return page;
  };
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));

  auto* one = search(kOwnGroup);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->groupList().size(), 1u);
  EXPECT_TRUE(LaunchedApp::showsText("没有更多了")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("上拉加载更多"));
  ASSERT_TRUE(app.pressEscape());

  auto* many = search("练习赛");
  ASSERT_NE(many, nullptr);
  ASSERT_EQ(many->groupList().size(), 20u);
  const auto& table = *many->tableView();
  ASSERT_TRUE(app.wheel({table.frame().midX(), table.frame().midY()}, 0, table.contentSize().height));
  ASSERT_TRUE(app.waitUntil([&] { return many->groupList().size() == 25u; })) << "the next page never came";
  app.wheel({table.frame().midX(), table.frame().midY()}, 0, table.contentSize().height);
  EXPECT_TRUE(LaunchedApp::showsText("没有更多了")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// How the server answers the message setting.
enum class Server { Takes, Refuses };

struct SettingCase {
  const char* name;
  Server server;
  // What the row shows once the answer is in, and on the page opened again.
  const char* held;
};

class GroupSettingLaunchedTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(GroupSettingLaunchedTest, AReopenedGroupPageShowsTheSettingThatHeld) {
  const SettingCase& c = GetParam();
  LaunchedApp::Options options;
  if (c.server == Server::Refuses) {
    options.beforeLaunch = [](serving::StandInServers& servers) {
      servers.app().table().add("240", serving::RequestTable::Access::Session,
                                [](const serving::AppRequest&, const std::string&) {
                                  return serving::RequestTable::refused("设置失败");
                                });
    };
  }
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  const std::string row = rowWith(kWeekendWelcome);
  ASSERT_FALSE(row.empty());
  ASSERT_TRUE(app.tapText(row));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);

  const auto openPage = [&]() -> MyGroupInfomationController* {
    if (!app.tap(*chat->profileButton)) return nullptr;
    auto* page = app.frontmostAs<MyGroupInfomationController>();
    if (page == nullptr) return nullptr;
    // The setting row lies below the first rows.
    if (!LaunchedApp::isVisible(*page->settingLabel())) {
      const ui::Rect list = page->view()->bounds();
      app.wheel({list.midX(), list.midY()}, 0, 300);
    }
    return page;
  };

  auto* page = openPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*page->settingLabel()));
  EXPECT_EQ(page->settingLabel()->text(), "接收消息并提醒");
  ASSERT_TRUE(app.tap(*page->settingLabel()));
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the row offers no settings";
  ASSERT_TRUE(app.tapText("屏蔽群消息"));
  // A refusal is told in an alert; it goes with its button.
  if (LaunchedApp::alert() != nullptr) {
    ASSERT_TRUE(app.tapText("确定"));
  }
  EXPECT_EQ(page->settingLabel()->text(), c.held);

  // Back to the chat, and the page opened anew.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<KKChatController>(), chat);
  page = openPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(LaunchedApp::isVisible(*page->settingLabel()));
  EXPECT_EQ(page->settingLabel()->text(), c.held);
}

INSTANTIATE_TEST_SUITE_P(
    TakenOrRefused, GroupSettingLaunchedTest,
    ::testing::Values(SettingCase{"Taken", Server::Takes, "屏蔽群消息"},
                      SettingCase{"Refused", Server::Refuses, "接收消息并提醒"}),
    [](const ::testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace group_pages_launched_test
