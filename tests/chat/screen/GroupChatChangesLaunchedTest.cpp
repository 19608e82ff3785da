// A group's chat as 夜雨 sees it, in the program launched on the stand-ins, while 晨风 changes the
// group on his own program: the chat of a group he dissolved tells her so however she reaches it.

#include <string>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "groups/GroupListViewController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"

namespace group_chat_changes_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 owns 艾欧尼亚同服群, which she is not in at the start.
constexpr const char* kIoniaGroup = "510";
constexpr const char* kIoniaName = "艾欧尼亚同服群";
constexpr const char* kWeekendName = "周末开黑群";

LaunchedApp::Options asYeYu() {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  return options;
}

// Runs the other user's request and waits until her program has posted the named notice.
bool otherCallsAndSheHears(LaunchedApp& app, const char* code, const base::Json& params,
                           const char* notice) {
  bool heard = false;
  auto& center = base::NotificationCenter::defaultCenter();
  const auto token = center.addObserver(notice, [&](const base::Notification&) { heard = true; });
  const auto answer = app.other().call(code, params);
  EXPECT_TRUE(answer.ok) << code << ": " << answer.error.dump();
  const bool arrived = answer.ok && app.waitUntil([&] { return heard; });
  center.removeObserver(token);
  return arrived;
}

std::string texts() {
  std::string all;
  for (const std::string& text : LaunchedApp::visibleTexts()) all += text + " | ";
  return all;
}

}  // namespace

// Invited into a group that its owner then dissolves: after 我的群组 has taken in her groups anew,
// the 开始聊天 of the older join notice opens a chat that says the group is gone, as the group's
// chat says it when reached from elsewhere.
TEST(GroupChatChangesLaunchedTest, TheStartChatOfAnOldJoinNoticeSaysTheGroupIsDissolved) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(otherCallsAndSheHears(app, "258", {{"groupId", kIoniaGroup}, {"userids", "10002"}},
                                    "joinGroupSuccessMessage"));
  ASSERT_TRUE(otherCallsAndSheHears(app, "246", {{"groupId", kIoniaGroup}}, "disbandGroup"));

  // 我的群组 takes the server's list of her groups, which no longer has it.
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  ASSERT_TRUE(app.tapText("我的群组"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kWeekendName); }));
  EXPECT_FALSE(LaunchedApp::showsText(kIoniaName));
  ASSERT_NE(app.frontmostAs<GroupListViewController>(), nullptr);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_TRUE(app.selectTab(3));

  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText("群通知")) return true;
    app.wait(MessageView::kRefreshInterval);
    return false;
  })) << texts();
  ASSERT_TRUE(app.tapText("群通知"));
  ASSERT_TRUE(app.waitUntil([] {
    return LaunchedApp::showsText("群组[艾欧尼亚同服群]已被群主解散") &&
           LaunchedApp::showsText("您已加入群组[艾欧尼亚同服群]");
  })) << texts();
  ASSERT_TRUE(app.tapText("开始聊天"));
  ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr) << "开始聊天 opened no chat";
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the chat of a dissolved group says nothing";
  EXPECT_EQ(LaunchedApp::alert()->message(), "对不起，该群组已经解散");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() == nullptr; }))
      << "the chat stayed";
}

}  // namespace group_chat_changes_launched_test
