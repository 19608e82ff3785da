// The notices the servers send a user when another user (or the user himself) does something, in
// the program launched on the stand-ins: a friend joins a group, a friend posts to the circle, a
// group rises a level from its members' day visits, a group the user makes goes to review, a
// member posts his team into a group, a member joins or leaves a group. Each arrives once, is
// kept and shows where the user looks.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "serving/GroupBook.h"
#include "serving/StandInServers.h"
#include "store/DataStoreManager.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "widgets/MsgNotifityView.h"
#include "ui/Label.h"

namespace server_notices_launched_test {

namespace {

using base::Json;
using test::LaunchedApp;
using test::OtherUser;

// 周末开黑群: 晨风 owns it, 夜雨 and 小北 (an administrator) are members.
constexpr const char* kWeekendGroup = "500";
// 艾欧尼亚同服群: 晨风 owns it alone.
constexpr const char* kOwnGroup = "510";
// 黄金段位互助群: 老K owns it alone.
constexpr const char* kGoldGroup = "560";
constexpr const char* kThirdMember = "10003";
constexpr const char* kGoldOwner = "10005";

// The stored notices of that kind.
Json notices(const std::string& msgType) { return DataStoreManager::queryDSGroupApplyMsgByMsgType(msgType); }

// Whether the messages tab comes to show the text. A change that comes close after another is
// taken into the list by its next refresh, a refresh interval later on the program's clock.
bool messagesTabShows(LaunchedApp& app, const std::string& text) {
  return app.selectTab(3) && app.waitForRow(text);
}

// What the own page's tab dot shows: "" when nothing, "dot", or a number.
std::string ownPageBadge(LaunchedApp& app) {
  const auto& view = app.tabBar().tab_dot().at(4);
  if (!LaunchedApp::isVisible(*view) || !view->isShowingBadge()) return "";
  return view->isDot() ? "dot" : view->countLabel()->text();
}

int32_t friendsPostsCounted(const std::string& userId) {
  const auto counts = DataStoreManager::querymessageWithUserid(userId);
  return counts ? counts->friendsCount : 0;
}

// 夜雨 applies to 老K's group and 老K lets him in: 晨风, his friend, hears of it.
TEST(ServerNoticesLaunchedTest, AFriendLetIntoAGroupIsANoticeOfHisFriends) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  OtherUser owner(app.servers(), kGoldOwner, "老K");
  ASSERT_TRUE(app.other().call("232", {{"groupId", kGoldGroup}, {"msg", "带我上黄金"}, {"gameid", "2"}}).ok);
  const auto application = owner.receive([](const ChatMsg& message) { return message.msgType == "joinGroupApplication"; });
  ASSERT_TRUE(application.has_value()) << "老K heard of no application";
  const std::string applicationId =
      GameCommon::fieldText(base::parseJson(application->payload.value_or("")).value_or(Json()), "applicationId");
  ASSERT_TRUE(owner.call("233", {{"applicationId", applicationId}, {"state", "1"}}).ok);

  ASSERT_TRUE(app.waitUntil([] { return notices("friendJoinGroup").size() == 1; }))
      << "晨风's program kept no notice that his friend joined a group";
  const Json notice = notices("friendJoinGroup")[0];
  EXPECT_EQ(GameCommon::fieldText(notice, "groupId"), kGoldGroup);
  EXPECT_EQ(GameCommon::fieldText(notice, "userid"), test::demoUserB().userId);
  EXPECT_EQ(GameCommon::fieldText(notice, "nickname"), "夜雨");
  EXPECT_EQ(GameCommon::fieldText(notice, "groupName"), "黄金段位互助群");
  EXPECT_TRUE(messagesTabShows(app, "夜雨加入了群组[黄金段位互助群]"));
  EXPECT_TRUE(LaunchedApp::showsText("群通知"));
  // The one who joined hears only his own acceptance.
  app.wait(1);
  EXPECT_EQ(notices("friendJoinGroup").size(), 1u);
}

// The group's stored line of the kind, or null.
Json groupLine(const std::string& groupId, const std::string& msgType) {
  for (const Json& line : DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(groupId, 0, 50))
    if (GameCommon::fieldText(line, "msgType") == msgType) return line;
  return Json();
}

// 晨风 lets 夜雨 into his group from the notices page: the group's chat gets the line of 夜雨
// joining, drawn as the join card; when 夜雨 leaves again, the line of his leaving.
TEST(ServerNoticesLaunchedTest, AMembersComingAndGoingAreLinesOfTheGroupsChat) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.other().call("232", {{"groupId", kOwnGroup}, {"msg", "带我一起玩"}, {"gameid", "1"}}).ok);
  ASSERT_TRUE(messagesTabShows(app, "群通知"));
  ASSERT_TRUE(app.tapText("群通知"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("同意"); }));
  ASSERT_TRUE(app.tapText("同意"));
  ASSERT_TRUE(app.waitUntil([] { return !groupLine(kOwnGroup, "inGroupSystemMsgJoinGroup").is_null(); }))
      << "no line of 夜雨 joining in the group's chat";
  const Json joined = groupLine(kOwnGroup, "inGroupSystemMsgJoinGroup");
  EXPECT_EQ(GameCommon::fieldText(joined, "msg"), "夜雨加入了本群");
  EXPECT_EQ(MessagetTypeFactory::msgType(joined), MessagetTypeFactory::kGroupJoined);

  ASSERT_TRUE(app.other().call("247", {{"groupId", kOwnGroup}}).ok);
  ASSERT_TRUE(app.waitUntil([] { return !groupLine(kOwnGroup, "inGroupSystemMsgQuitGroup").is_null(); }))
      << "no line of 夜雨 leaving in the group's chat";
  const Json left = groupLine(kOwnGroup, "inGroupSystemMsgQuitGroup");
  EXPECT_EQ(GameCommon::fieldText(left, "msg"), "夜雨退出了本群");
  EXPECT_EQ(MessagetTypeFactory::msgType(left), MessagetTypeFactory::kSystemLine);
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::qThumbMessagesWithGroupId(kOwnGroup), "msg"), "夜雨退出了本群");
}

// 夜雨 posts to his friend circle: 晨风's circle counts one new post of a friend, with 夜雨's
// picture, and the own page's tab shows it; becoming active again does not count it twice, and
// a post made while 晨风 was away is counted once when he comes back.
TEST(ServerNoticesLaunchedTest, AFriendsPostIsCountedOnceInTheCircle) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  const std::string me = test::demoUserA().userId;
  app.wait(2);
  const int32_t before = friendsPostsCounted(me);
  ASSERT_TRUE(app.other().call("184", {{"msg", "今晚十点开黑，有人吗"}}).ok);
  ASSERT_TRUE(app.waitUntil([&] { return friendsPostsCounted(me) == before + 1; }))
      << "晨风's circle did not count 夜雨's post";
  const auto counts = DataStoreManager::querymessageWithUserid(me);
  ASSERT_TRUE(counts.has_value());
  EXPECT_FALSE(counts->img.empty()) << "the poster's picture was not kept";
  EXPECT_EQ(ownPageBadge(app), "dot");

  app.enterBackground();
  app.enterForeground();
  app.wait(2);
  EXPECT_EQ(friendsPostsCounted(me), before + 1) << "the post was counted again by the pull";

  // One posted while 晨风 is away is counted by the pull when he comes back, once.
  app.enterBackground();
  ASSERT_TRUE(app.other().call("184", {{"msg", "十点半也行"}}).ok);
  app.enterForeground();
  EXPECT_TRUE(app.waitUntil([&] { return friendsPostsCounted(me) == before + 2; }))
      << "the post made while he was away was not counted";
  app.wait(2);
  EXPECT_EQ(friendsPostsCounted(me), before + 2);
}

// 周末开黑群 needs one point more for its next level; 小北's first sign-in of the day gives it: the
// group rises to level 4, and 晨风 hears of it. 小北 signing in again that day gives nothing.
TEST(ServerNoticesLaunchedTest, AMembersDayVisitRaisesTheGroupsLevelAndItsMembersHearOfIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  auto& book = app.servers().groups();
  Json record = book.find(kWeekendGroup).value();
  const std::string name = GameCommon::fieldText(record, "groupName");
  const std::string owner = GameCommon::fieldText(record, "owner");
  for (const char* key : {"groupId", "groupName", "owner"}) record.erase(key);
  ASSERT_EQ(GameCommon::fieldText(record, "level"), "3");
  record["experience"] = "35";  // level 3 ends at 36
  ASSERT_TRUE(book.save(kWeekendGroup, name, owner, record));

  { OtherUser admin(app.servers(), kThirdMember, "小北"); }
  ASSERT_TRUE(app.waitUntil([] { return notices("groupLevelUp").size() == 1; }))
      << "晨风's program kept no level notice";
  EXPECT_EQ(GameCommon::fieldText(notices("groupLevelUp")[0], "groupId"), kWeekendGroup);
  EXPECT_TRUE(messagesTabShows(app, "群组[周末开黑群]升到了4级"));
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  const auto figures = test::callAppServer(app.servers().app().baseUrl(), "250", {{"groupId", kWeekendGroup}}, token);
  ASSERT_TRUE(figures.ok);
  EXPECT_EQ(GameCommon::fieldText(figures.entity, "level"), "4");
  EXPECT_EQ(GameCommon::fieldText(figures.entity, "experience"), "36");

  { OtherUser again(app.servers(), kThirdMember, "小北"); }
  app.wait(1);
  EXPECT_EQ(GameCommon::fieldText(book.find(kWeekendGroup).value(), "experience"), "36");
  EXPECT_EQ(notices("groupLevelUp").size(), 1u);
}

// 晨风 makes a group: his notices hold first that it went to review, then that it passed, and
// the notices page offers to follow the review.
TEST(ServerNoticesLaunchedTest, AMadeGroupIsUnderReviewBeforeItPasses) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  const auto made = test::callAppServer(
      app.servers().app().baseUrl(), "342",
      {{"groupName", "音乐开黑"}, {"gameid", "1"}, {"characterId", "c1001"}, {"groupType", "4"},
       {"info", "一起听歌一起开黑的群"}, {"infoImg", ""}, {"backgroundImg", ""}, {"tagIds", "51"}},
      token);
  ASSERT_TRUE(made.ok) << made.error.dump();
  const std::string groupId = GameCommon::fieldText(made.entity, "groupId");
  ASSERT_TRUE(app.waitUntil([] {
    return notices("groupApplicationUnderReview").size() == 1 && notices("groupApplicationAccept").size() == 1;
  })) << "the creation's notices did not both arrive";
  EXPECT_EQ(GameCommon::fieldText(notices("groupApplicationUnderReview")[0], "groupId"), groupId);
  EXPECT_TRUE(messagesTabShows(app, "群通知"));
  ASSERT_TRUE(app.tapText("群通知"));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("查看进度"); }))
      << "the notices page shows no review notice";
}

// 晨风 posts his team into 周末开黑群: 夜雨's program keeps the team's invitation card as a line
// of the group's chat, drawn as the poster's own chat draws it.
TEST(ServerNoticesLaunchedTest, ATeamPostedIntoAGroupReachesItsMembersAsTheInvitationCard) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.other().call("287", {{"gameid", "1"}, {"roomId", "7001"}, {"groupIds", kWeekendGroup}}).ok);
  const std::string body = "[排位] 周末排位来人，上分为主";
  // The group's stored line of that text, or null.
  auto invitation = [&body] {
    for (const Json& line : DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(kWeekendGroup, 0, 50))
      if (GameCommon::fieldText(line, "msg") == body) return line;
    return Json();
  };
  ASSERT_TRUE(app.waitUntil([&] { return !invitation().is_null(); }))
      << "the invitation did not reach 夜雨's chat of the group";
  const Json line = invitation();
  const Json payload = base::parseJson(GameCommon::fieldText(line, "payload")).value_or(Json());
  EXPECT_EQ(GameCommon::fieldText(payload, "type"), "teamInviteInGroup");
  EXPECT_EQ(GameCommon::fieldText(payload, "roomId"), "7001");
  EXPECT_EQ(GameCommon::fieldText(payload, "description"), "晨风创建了组队，快来加入吧!");
  EXPECT_EQ(MessagetTypeFactory::msgType(line), MessagetTypeFactory::kTeamInvite);
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::qThumbMessagesWithGroupId(kWeekendGroup), "msg"), body);
  EXPECT_TRUE(messagesTabShows(app, "周末开黑群"));
}

}  // namespace

}  // namespace server_notices_launched_test
