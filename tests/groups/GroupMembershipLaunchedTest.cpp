// A group's membership as two users meet it in the program launched on the stand-ins: 夜雨, a
// member of 晨风's 周末开黑群, leaves it from its page and the group's row leaves his messages tab
// for good; what the server refuses on the group's pages (leaving a group he was removed from
// meanwhile or choosing its message setting then, saving the group's information after he lost
// the right to, the owner's dissolving) is told in the server's own words instead of passing in
// silence; on the removal list, a head tapped among the members found opens that member's page.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "WeekendGroupRoute.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupInfoEditViewController.h"
#include "groups/MyGroupInfomationController.h"
#include "groups/RemoveGroupMemberCell.h"
#include "groups/RemoveGroupMemberController.h"
#include "messages/MainMessageListViewController.h"
#include "messages/MessageCell.h"
#include "messages/MessageView.h"
#include "store/ConversationRow.h"
#include "widgets/MsgNotifityView.h"
#include "profile/page/NewUserInfoController.h"
#include "serving/AppRequest.h"
#include "serving/RequestTable.h"
#include "serving/StandInServers.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "store/DataStoreManager.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SearchDisplay.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "widgets/MySearchBar.h"

namespace group_membership_launched_test {

namespace {

using test::LaunchedApp;
using weekend_group_route::kWeekendName;
using weekend_group_route::openWeekendPage;

constexpr const char* kWeekendGroup = "500";
// 晨风 owns it alone.
constexpr const char* kRealmGroup = "510";
constexpr const char* kRealmGroupName = "艾欧尼亚同服群";
// 北辰's welcome, the group's last line in every member's messages tab.
constexpr const char* kWeekendWelcome = "欢迎来到周末开黑群";

// Whether a row of the messages tab shows the text (in part), once the list has had time to
// take in what changed.
bool messagesTabShows(LaunchedApp& app, const std::string& part) {
  app.wait(MessageView::kRefreshInterval);
  app.settle();
  for (const std::string& text : LaunchedApp::visibleTexts())
    if (text.find(part) != std::string::npos) return true;
  return false;
}

// The count the badge of the messages tab's 群通知 row shows; "" when it shows none or the tab
// lists no such row.
std::string noticesBadge(LaunchedApp& app) {
  auto* tab = app.frontmostAs<MainMessageListViewController>();
  if (tab == nullptr) return "";
  MessageView& view = *tab->messageView();
  const auto& rows = view.allMsgArray();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i] || rows[i]->text("msgType") != "groupApplicationState") continue;
    view.m_messageTable()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MessageCell>(
        view.m_messageTable()->cellForRow(ui::IndexPath::forRow(static_cast<int64_t>(i), 0)));
    return cell && cell->dotV->isShowingBadge() ? cell->dotV->unreadCountLabel()->text() : "";
  }
  return "";
}

// The more button's 退出该群, confirmed.
bool leaveFromPage(LaunchedApp& app, MyGroupInfomationController& page) {
  return LaunchedApp::isVisible(*page.moreButton()) && app.tap(*page.moreButton()) &&
         app.tapText("退出该群") && app.tapText("确定");
}

// The more button's 解散该群, confirmed.
bool dissolveFromPage(LaunchedApp& app, MyGroupInfomationController& page) {
  return LaunchedApp::isVisible(*page.moreButton()) && app.tap(*page.moreButton()) &&
         app.tapText("解散该群") && app.tapText("确定");
}

LaunchedApp::Options asYeYu() {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  return options;
}

}  // namespace

TEST(GroupLeaveLaunchedTest, TheGroupsRowLeavesTheMessagesTabOfTheMemberWhoLeft) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(leaveFromPage(app, *page));

  // Back at the messages tab: the server no longer counts him, and his list has no row of it.
  EXPECT_TRUE(LaunchedApp::showsText("已经退出"));
  const auto group = app.other().call("346", {{"groupId", kWeekendGroup}});
  ASSERT_TRUE(group.ok) << group.error.dump();
  EXPECT_EQ(group.entity.value("currentMemberNum", ""), "4");
  EXPECT_TRUE(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(kWeekendGroup, 0, 20).empty());
  EXPECT_FALSE(messagesTabShows(app, kWeekendWelcome))
      << "the left group's row is still listed: "
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(messagesTabShows(app, kWeekendName));
}

// 夜雨 opens 我的群组 (the stand-ins greet her first visit with a group recommendation), and 晨风
// invites her into his 艾欧尼亚同服群: two notices she has not read, the newest of that group. She
// opens the group from 我的群组 and leaves it from its page. The 群通知 row stays with its count,
// as the notices do: leaving takes the group's own row away, not her notices.
TEST(GroupLeaveLaunchedTest, LeavingTheGroupOfTheNewestNoticeKeepsTheNoticesRowAndItsCount) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_TRUE(app.waitUntil([] { return DataStoreManager::queryDSGroupApplyMsg().size() == 1; }))
      << "no recommendation came";
  const auto invited = app.other().call("258", {{"groupId", kRealmGroup}, {"userids", test::demoUserB().userId + ","}});
  ASSERT_TRUE(invited.ok) << invited.error.dump();
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kRealmGroupName); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(DataStoreManager::queryDSGroupApplyMsg().size(), 2u);

  ASSERT_TRUE(app.tapText(kRealmGroupName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<MyGroupInfomationController>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->moreButton()); }));
  ASSERT_TRUE(leaveFromPage(app, *page));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("已经退出"); }));

  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(messagesTabShows(app, "群通知"));
  EXPECT_EQ(noticesBadge(app), "2") << "leaving the group took away the count of her unread notices";
  EXPECT_TRUE(LaunchedApp::showsText("您已加入群组[艾欧尼亚同服群]"))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// What 夜雨 does after 晨风, on his own program, removed him from the group (leaving it, choosing
// its message setting) or took back his right to edit it (saving its information).
enum class Attempt { Leave, ChooseSetting, SaveInformation };

// What the server refuses, and the words it refuses it with.
struct RefusalCase {
  const char* name;
  Attempt attempt;
  const char* refusal;
};

class GroupRefusalLaunchedTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GroupRefusalLaunchedTest, WhatTheServerRefusesIsToldInItsOwnWords) {
  const RefusalCase& c = GetParam();
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  const bool editing = c.attempt == Attempt::SaveInformation;
  if (editing) {
    // 晨风 makes 夜雨 an administrator, who may then edit the group's information.
    const auto up = app.other().call(
        "253", {{"groupId", kWeekendGroup}, {"type", "1"}, {"memberUserid", test::demoUserB().userId}});
    ASSERT_TRUE(up.ok) << up.error.dump();
  }
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);

  if (editing) {
    ASSERT_TRUE(LaunchedApp::isVisible(*page->manageButton()));
    ASSERT_TRUE(app.tap(*page->manageButton()));
    ASSERT_TRUE(app.tapText("编辑群资料"));
    ASSERT_TRUE(app.tapText(kWeekendName));
    ASSERT_TRUE(app.pressBackspace());
    ASSERT_TRUE(app.type("呀"));
    ASSERT_TRUE(app.tapText("完 成"));
    // Meanwhile 晨风 takes the right back.
    const auto down = app.other().call(
        "253", {{"groupId", kWeekendGroup}, {"type", "2"}, {"memberUserid", test::demoUserB().userId}});
    ASSERT_TRUE(down.ok) << down.error.dump();
    auto* editor = app.frontmostAs<GroupInfoEditViewController>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(app.tap(*editor->saveButton()));
    // The screen stays with what he wrote, for another try.
    EXPECT_EQ(app.frontmostAs<GroupInfoEditViewController>(), editor);
  } else {
    // 晨风 removes 夜雨 from the group; his page still offers leaving it and its settings.
    const auto removed = app.other().call(
        "711", {{"groupId", kWeekendGroup}, {"memberUserId", test::demoUserB().userId}});
    ASSERT_TRUE(removed.ok) << removed.error.dump();
    if (c.attempt == Attempt::Leave) {
      ASSERT_TRUE(leaveFromPage(app, *page));
    } else {
      // The setting row lies below the first rows.
      if (!LaunchedApp::isVisible(*page->settingLabel())) {
        const ui::Rect list = page->view()->bounds();
        app.wheel({list.midX(), list.midY()}, 0, 300);
      }
      ASSERT_TRUE(app.tap(*page->settingLabel()));
      ASSERT_TRUE(app.tapText("屏蔽群消息"));
      EXPECT_EQ(page->settingLabel()->text(), "接收消息并提醒");
    }
    EXPECT_EQ(app.frontmostAs<MyGroupInfomationController>(), page);
  }
  EXPECT_TRUE(LaunchedApp::showsToast(c.refusal)) << "the refusal passes in silence";
}

INSTANTIATE_TEST_SUITE_P(
    OnTheGroupsPages, GroupRefusalLaunchedTest,
    ::testing::Values(RefusalCase{"LeavingAfterBeingRemoved", Attempt::Leave, "您不是该群成员"},
                      RefusalCase{"ChoosingASettingAfterBeingRemoved", Attempt::ChooseSetting,
                                  "您不是该群成员"},
                      RefusalCase{"SavingAfterLosingTheRight", Attempt::SaveInformation,
                                  "您没有权限修改群资料"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// 晨风 looks for 青柠 among the members he may remove, puts the keyboard away, ticks her among
// those found and taps her head: her page opens, not that of whoever stands at that place in the
// whole list.
TEST(GroupRemovalLaunchedTest, AHeadTappedAmongTheMembersFoundOpensThatMembersPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->manageButton()));
  ASSERT_TRUE(app.tapText("移除群成员"));
  auto* removal = app.frontmostAs<RemoveGroupMemberController>();
  ASSERT_NE(removal, nullptr);
  app.settle();

  ASSERT_TRUE(app.tap(*removal->searchBar()));
  ASSERT_TRUE(app.type("青"));
  // The keyboard goes away; what was found stays, with its 取消.
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(LaunchedApp::firstResponder(), nullptr);
  ASSERT_TRUE(LaunchedApp::showsText("取消"));
  ASSERT_TRUE(app.tapText("青柠"));
  const auto& found = removal->searchResults();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->value("isSelected", ""), "1") << "the tap did not tick her";

  // Her row among those found, and its head.
  RemoveGroupMemberCell* row = nullptr;
  for (const auto& cell : removal->searchDisplay()->searchResultsTableView()->visibleCells())
    if (auto* each = dynamic_cast<RemoveGroupMemberCell*>(cell.get()); each && each->nameLB->text() == "青柠")
      row = each;
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(app.tap(*row->headImg));
  auto* user = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(user, nullptr) << "her head opened no page";
  EXPECT_EQ(user->userId(), "10004") << "the head opened someone else's page";
}

// 晨风 ticks 夜雨 among the members and removes him: "删除成功", the list comes back without him
// and nothing ticked, and 夜雨 himself is no longer a member when he asks.
TEST(GroupRemovalLaunchedTest, ATickedMemberIsRemovedAndTheListComesBackWithoutHim) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(app.tap(*page->manageButton()));
  ASSERT_TRUE(app.tapText("移除群成员"));
  auto* removal = app.frontmostAs<RemoveGroupMemberController>();
  ASSERT_NE(removal, nullptr);
  const auto listed = [&](const std::string& userId) {
    for (const auto& section : removal->sections())
      for (const auto& member : section.list)
        if (member->value("userid", "") == userId) return true;
    return false;
  };
  const std::string yeYu = test::demoUserB().userId;
  ASSERT_TRUE(app.waitUntil([&] { return listed(yeYu); })) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(app.tap(*removal->removeButton()));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("请先选择"); })) << "nothing ticked, nothing said";

  ASSERT_TRUE(app.tapText(test::demoUserB().name));
  ASSERT_TRUE(app.tap(*removal->removeButton()));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("删除成功"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(app.waitUntil([&] { return !removal->sections().empty() && !listed(yeYu); }))
      << "the list still shows him";
  for (const auto& section : removal->sections())
    for (const auto& member : section.list) EXPECT_NE(member->value("isSelected", ""), "1");

  const auto asked = app.other().call("231", {{"groupId", kWeekendGroup}});
  if (asked.ok) {
    const std::string role = asked.entity.value("groupUsershipType", "");
    EXPECT_TRUE(role != "0" && role != "1" && role != "2") << asked.entity.dump();
  }
}

// 晨风 dissolves his group and the server refuses: the page stays, with the server's reason.
TEST(GroupDissolveLaunchedTest, ADissolveTheServerRefusesSaysWhyAndThePageStays) {
  LaunchedApp::Options options;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    servers.app().table().add("246", serving::RequestTable::Access::Session,
                              [](const serving::AppRequest&, const std::string&) {
                                return serving::RequestTable::refused("群组暂时不能解散");
                              });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(dissolveFromPage(app, *page));
  EXPECT_EQ(app.frontmostAs<MyGroupInfomationController>(), page);
  EXPECT_TRUE(LaunchedApp::showsToast("群组暂时不能解散")) << "the refusal passes in silence";
}

// 晨风 dissolves 周末开黑群 while 小满's application to it and 夜雨's to his realm group stand unread
// on the 群通知 row: the dissolved group's notice goes, 夜雨's keeps the row and its count, and her
// next application counts on top of it.
TEST(GroupDissolveLaunchedTest, DissolvingAGroupKeepsTheOtherGroupsUnreadNotices) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  const auto apply = [&](const std::string& groupId, const std::string& reason) {
    const auto reply = app.other().call("232", {{"groupId", groupId}, {"msg", reason}, {"gameid", "1"}});
    EXPECT_TRUE(reply.ok) << reply.error.dump();
  };
  app.wait(60);
  apply(kRealmGroup, "带我上分");
  ASSERT_TRUE(app.waitUntil([&] { return noticesBadge(app) == "1"; })) << noticesBadge(app);
  app.wait(60);
  const std::string xiaoMan = "10006";
  const auto applied = test::callAppServer(app.servers().app().baseUrl(), "232",
                                           {{"groupId", kWeekendGroup}, {"msg", "求带"}, {"gameid", "1"}},
                                           app.servers().accounts().issueToken(xiaoMan));
  ASSERT_TRUE(applied.ok) << applied.error.dump();
  ASSERT_TRUE(app.waitUntil([&] { return noticesBadge(app) == "2"; })) << noticesBadge(app);

  auto* page = openWeekendPage(app);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(dissolveFromPage(app, *page));
  // The page goes back to the group's chat, and 晨风 from there to the messages tab.
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() != nullptr; }));
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<MainMessageListViewController>() != nullptr; }));
  EXPECT_TRUE(app.waitUntil([&] { return noticesBadge(app) == "1"; }))
      << "夜雨's notice reads \"" << noticesBadge(app) << "\" after the dissolution";

  app.wait(60);
  apply(kRealmGroup, "再申请一次");
  EXPECT_TRUE(app.waitUntil([&] { return noticesBadge(app) == "2"; }))
      << "her next notice reads \"" << noticesBadge(app) << "\"";
}

}  // namespace group_membership_launched_test
