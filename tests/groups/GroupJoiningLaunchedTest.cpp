// Joining a group as two people do it, in the program launched on the stand-ins as 夜雨: she finds
// 晨风's realm group by its number on 个人 → 群组, applies on its page, and 晨风, who hears of the
// application, accepts it (or rejects it). Her notices page then shows his answer; an accepted one
// leads into the group's chat, and 我的群组 lists the group with her counted among its members.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupListViewController.h"
#include "groups/JoinApplyViewController.h"
#include "groups/MyGroupView.h"
#include "groups/MyGroupInfomationController2.h"
#include "groups/SearchGroupViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/Screen.h"

namespace group_joining_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 owns it alone.
constexpr const char* kRealmGroup = "510";
constexpr const char* kRealmGroupName = "艾欧尼亚同服群";

struct Answer {
  const char* name;
  const char* state;         // what 晨风 answers: "1" accept, "2" reject
  const char* noticeText;    // what her notices page then says
  bool joined;
};

template <typename Base>
class JoiningAsYeyu : public Base {
 protected:
  static LaunchedApp::Options asYeyu() {
    LaunchedApp::Options options;
    options.user = test::demoUserB();
    return options;
  }

  // 夜雨 applies from the group's page, reached by the group's number; the application id the
  // owner's notice carries.
  std::string applyByNumber() {
    if (!app_.selectTab(4) || !app_.tapText("群组")) return "";
    if (!app_.tapText("搜索群名或群号") || !app_.type(kRealmGroup) || !app_.pressReturn()) return "";
    if (app_.frontmostAs<SearchGroupViewController>() == nullptr || !app_.tapText(kRealmGroupName)) return "";
    if (app_.frontmostAs<MyGroupInfomationController2>() == nullptr || !app_.tapText("申请加入")) return "";
    // The form's send button at the right of its top bar.
    app_.tap(ui::Point{ui::Screen::main().bounds().width() - 30, 42});
    if (!app_.waitUntil([] { return LaunchedApp::showsText("撤销申请"); })) return "";
    const auto notice = app_.other().receive(
        [](const ChatMsg& message) { return message.msgType == "joinGroupApplication"; });
    if (!notice || !notice->payload) return "";
    const auto payload = base::parseJson(*notice->payload);
    return payload ? payload->value("applicationId", "") : "";
  }

  LaunchedApp app_{asYeyu()};
};

class GroupJoiningLaunchedTest : public JoiningAsYeyu<::testing::TestWithParam<Answer>> {};

TEST_P(GroupJoiningLaunchedTest, TheApplicantSeesTheOwnersAnswer) {
  const Answer& answer = GetParam();
  ASSERT_TRUE(app_.launched());
  const std::string applicationId = applyByNumber();
  ASSERT_FALSE(applicationId.empty()) << "the owner heard of no application";
  const auto reply = app_.other().call("233", {{"applicationId", applicationId}, {"state", answer.state}});
  ASSERT_TRUE(reply.ok) << reply.error.dump();

  // Back to the root of 个人, then the messages tab's 群通知.
  while (app_.frontmostAs<GroupListViewController>() == nullptr && app_.pressEscape()) {
  }
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_TRUE(app_.selectTab(3));
  // The answer reaches her over the chat, so its row may come after the tab shows, by the
  // list's next refresh.
  ASSERT_TRUE(app_.waitForRow("群通知"))
      << "the messages tab has no row of group notices";
  ASSERT_TRUE(app_.tapText("群通知"));
  ASSERT_NE(app_.frontmostAs<JoinApplyViewController>(), nullptr);
  ASSERT_TRUE(app_.waitUntil([&] { return LaunchedApp::showsText(answer.noticeText); }))
      << "her notices page does not show the answer";
  EXPECT_EQ(LaunchedApp::showsText("开始聊天"), answer.joined);

  if (answer.joined) {
    ASSERT_TRUE(app_.tapText("开始聊天"));
    auto* chat = app_.frontmostAs<KKChatController>();
    ASSERT_NE(chat, nullptr) << "开始聊天 opened no chat";
    EXPECT_EQ(chat->chatWithUser, kRealmGroup);
    // The chat returns to the tab it was opened in.
    ASSERT_TRUE(app_.pressEscape());
  } else {
    ASSERT_TRUE(app_.pressEscape());
  }

  // 我的群组 lists the group she joined, with both members; a rejection lists nothing new.
  ASSERT_TRUE(app_.selectTab(4));
  ASSERT_TRUE(app_.tapText("群组"));
  ASSERT_TRUE(app_.tapText("我的群组"));
  app_.wait(1);
  EXPECT_EQ(LaunchedApp::showsText(kRealmGroupName), answer.joined);
  auto* lists = app_.frontmostAs<GroupListViewController>();
  ASSERT_NE(lists, nullptr);
  if (!answer.joined) return;
  std::string members;
  for (const auto& group : lists->myGroupView()->myGroupArray())
    if (GameCommon::fieldText(group, "groupId") == kRealmGroup) members = GameCommon::fieldText(group, "currentMemberNum");
  EXPECT_EQ(members, "2") << "the group does not count her";
}

// 晨风 accepts her while she still looks at the group's page she applied from: the page takes her
// in at once, its withdrawing bar giving way to the group chat's.
class OpenPageJoiningLaunchedTest : public JoiningAsYeyu<::testing::Test> {};

TEST_F(OpenPageJoiningLaunchedTest, TheApplicantsOpenPageTakesTheOwnersAcceptance) {
  ASSERT_TRUE(app_.launched());
  const std::string applicationId = applyByNumber();
  ASSERT_FALSE(applicationId.empty()) << "the owner heard of no application";
  auto* page = app_.frontmostAs<MyGroupInfomationController2>();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->bottomKind(), MyGroupInfomationController2::kBarWithdraw);
  ASSERT_TRUE(app_.other().call("233", {{"applicationId", applicationId}, {"state", "1"}}).ok);
  EXPECT_TRUE(app_.waitUntil([&] { return page->bottomKind() == MyGroupInfomationController2::kBarChat; }))
      << "her open page still offers: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("撤销申请"));
  EXPECT_EQ(app_.frontmostAs<MyGroupInfomationController2>(), page);
}

INSTANTIATE_TEST_SUITE_P(Answers, GroupJoiningLaunchedTest,
                         ::testing::Values(Answer{"Accepted", "1", "您加入群组[艾欧尼亚同服群]的申请已通过", true},
                                           Answer{"Rejected", "2", "您加入群组[艾欧尼亚同服群]的申请被拒绝", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 晨风 accepts her and then dissolves the group: the accepted notice's 开始聊天 still opens a chat
// that names the group.
class DissolvedGroupLaunchedTest : public JoiningAsYeyu<::testing::Test> {};

TEST_F(DissolvedGroupLaunchedTest, TheAcceptedNoticesChatNamesTheDissolvedGroup) {
  ASSERT_TRUE(app_.launched());
  const std::string applicationId = applyByNumber();
  ASSERT_FALSE(applicationId.empty()) << "the owner heard of no application";
  ASSERT_TRUE(app_.other().call("233", {{"applicationId", applicationId}, {"state", "1"}}).ok);
  ASSERT_TRUE(app_.other().call("246", {{"groupId", kRealmGroup}}).ok);

  while (app_.frontmostAs<GroupListViewController>() == nullptr && app_.pressEscape()) {
  }
  ASSERT_TRUE(app_.pressEscape());
  ASSERT_TRUE(app_.selectTab(3));
  ASSERT_TRUE(app_.waitForRow("群通知"));
  ASSERT_TRUE(app_.tapText("群通知"));
  ASSERT_TRUE(app_.waitUntil([] { return LaunchedApp::showsText("群组[艾欧尼亚同服群]已被群主解散"); }))
      << "her notices page does not show the dissolution";
  ASSERT_TRUE(app_.tapText("开始聊天"));
  auto* chat = app_.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "开始聊天 opened no chat";
  // The name may come with the group's record after the chat opened.
  EXPECT_TRUE(app_.waitUntil([&] { return chat->titleLabel()->text() == kRealmGroupName; }))
      << "the chat's title is \"" << chat->titleLabel()->text() << "\"";
}

}  // namespace

}  // namespace group_joining_launched_test
