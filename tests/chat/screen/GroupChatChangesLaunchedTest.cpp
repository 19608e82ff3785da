// A group's chat as 夜雨 sees it, in the program launched on the stand-ins, while 晨风 changes the
// group on his own program: what is drawn from the record of someone she has never met (a
// newcomer's card, a team room's line) takes his record once it arrives, and the chat of a group
// he dissolved tells her so however she reaches it.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "chat/screen/KKChatController.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKJoinGroupCell.h"
#include "groups/GroupListViewController.h"
#include "media/UIImageViewNetImage.h"
#include "net/UserManager.h"
#include "profile/page/NewUserInfoController.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace group_chat_changes_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 owns 艾欧尼亚同服群, which she is not in at the start.
constexpr const char* kIoniaGroup = "510";
constexpr const char* kIoniaName = "艾欧尼亚同服群";
// Both are in 晨风's 周末开黑群.
constexpr const char* kWeekendGroup = "500";
constexpr const char* kWeekendName = "周末开黑群";
// Dora: 晨风's friend, whom 夜雨 has never met.
constexpr const char* kDora = "10573";
constexpr const char* kDorasPicture = "demo/head-10573.png";
// The game-2 team she is in, led by someone else.
constexpr const char* kHerTeam = "黄金局求稳，晚上九点开";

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

// The visible join card of the view tree, or nullptr.
const KKJoinGroupCell* joinCard(const ui::View& view) {
  if (auto* card = dynamic_cast<const KKJoinGroupCell*>(&view); card && LaunchedApp::isVisible(view))
    return card;
  for (const auto& sub : view.subviews())
    if (auto* card = joinCard(*sub)) return card;
  return nullptr;
}

}  // namespace

// 晨风 brings Dora into the group while 夜雨 has its chat open: the card of her joining is drawn
// before 夜雨's program has Dora's record, takes Dora's picture once the record is in, and opens
// Dora's page when tapped.
TEST(GroupChatChangesLaunchedTest, TheJoinCardOfSomeoneUnknownTakesHisPictureWhenHisRecordArrives) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(UserManager::singleton().getUserInfoFromDb(kDora).is_null())
      << "her program knows Dora already, so the card shows nothing late";
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);

  const auto invited = app.other().call("258", {{"groupId", kWeekendGroup}, {"userids", kDora}});
  ASSERT_TRUE(invited.ok) << invited.error.dump();
  ASSERT_TRUE(app.waitUntil([&] { return joinCard(*chat->view()) != nullptr; }))
      << "her chat shows no card of Dora's joining: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([] { return !UserManager::singleton().getUserInfoFromDb(kDora).is_null(); }))
      << "Dora's record never came";
  app.settle();
  const KKJoinGroupCell* card = joinCard(*chat->view());
  ASSERT_NE(card, nullptr);
  const auto url = UIImageViewNetImage::imageURL(*card->thumbImgV());
  EXPECT_TRUE(url && url->find(kDorasPicture) != std::string::npos)
      << "the card keeps the placeholder: " << url.value_or("(no picture)");
  EXPECT_NE(card->thumbImgV()->image(), nullptr);

  // A tap on the card opens Dora's page over the chat.
  ASSERT_TRUE(app.tap(*card->bgImageView()));
  auto* page = app.frontmostAs<NewUserInfoController>();
  ASSERT_NE(page, nullptr) << "the card opened nothing";
  EXPECT_EQ(page->userId(), kDora);
}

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

  ASSERT_TRUE(app.waitForRow("群通知")) << texts();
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

// 晨风 dissolves the group while 夜雨 has its chat open: the chat shows the line of the
// dissolution at once, and what she writes next is answered by "对不起，该群组已经解散", whose
// "确定" takes her out of the chat.
TEST(GroupChatChangesLaunchedTest, DissolvedWhileHerChatIsOpenTheChatSaysSoAndTakesNothingMore) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kWeekendName));
  ASSERT_TRUE(app.tapText(kWeekendName));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr);

  ASSERT_TRUE(otherCallsAndSheHears(app, "246", {{"groupId", kWeekendGroup}}, "disbandGroup"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("群组[周末开黑群]已被群主解散"); }))
      << "her open chat does not show the dissolution: " << texts();
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  const size_t rows = chat->messages.size();
  ASSERT_TRUE(app.tap(*chat->textView));
  ASSERT_TRUE(app.type("还在吗"));
  ASSERT_TRUE(app.pressReturn());
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "what she wrote went without a word";
  EXPECT_EQ(LaunchedApp::alert()->message(), "对不起，该群组已经解散");
  EXPECT_EQ(chat->messages.size(), rows) << "the chat of a dissolved group took a new message";
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<KKChatController>() == nullptr; }))
      << "the chat stayed";
}

// 晨风 joins the game-2 team 夜雨 is in and writes in its room while she has the room open: his
// record is not on her program when his line is drawn, and the line shows his name once it is in.
TEST(GroupChatChangesLaunchedTest, ATeamRoomLineOfSomeoneUnknownTakesHisNameWhenHisRecordArrives) {
  LaunchedApp app(asYeYu());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(UserManager::singleton().getUserInfoFromDb(test::demoUserA().userId).is_null())
      << "her program knows 晨风 already, so the room shows nothing late";
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kHerTeam); })) << texts();
  ASSERT_TRUE(app.tapText(kHerTeam));
  auto* room = app.frontmostAs<KKChatController>();
  ASSERT_NE(room, nullptr) << "the row of her team opened no team chat";
  ASSERT_TRUE(room->isTeam);

  // 晨风 joins with his game-2 character, and writes.
  const auto joined = app.other().call(
      "267", {{"roomId", room->roomId}, {"characterId", "c1003"}, {"gameid", room->gameId}});
  ASSERT_TRUE(joined.ok) << joined.error.dump();
  ASSERT_FALSE(app.other().sendText(test::OtherUser::group(room->chatWithUser), "我来了").empty());
  // His line is drawn (the table takes new lines in bursts) before his record is in.
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.1);
    for (const auto& cell : room->tView->visibleCells()) {
      auto* line = dynamic_cast<KKChatCell*>(cell.get());
      const int64_t row = line ? line->rowNumber() : -1;
      if (row >= 0 && static_cast<size_t>(row) < room->messages.size() && room->messages[row] &&
          GameCommon::fieldText(*room->messages[row], "msg") == "我来了" && LaunchedApp::isVisible(*line))
        return true;
    }
    return false;
  })) << "his line never showed in her room";
  ASSERT_TRUE(app.waitUntil(
      [] { return !UserManager::singleton().getUserInfoFromDb(test::demoUserA().userId).is_null(); }))
      << "晨风's record never came";
  app.settle();
  EXPECT_TRUE(LaunchedApp::showsText("晨风")) << "his line shows no name: " << texts();
}

}  // namespace group_chat_changes_launched_test
