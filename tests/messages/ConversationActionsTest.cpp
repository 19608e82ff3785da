// A tap on a conversation row opens its screen through the tab (the one-to-one, group and team
// chats reused), resets an inbox's unread count; a swipe deletes the conversation, a team only
// after the confirmation and the server's answer.

#include "app/GameCommon.h"
#include "chat/screen/KKChatController.h"
#include "messages/AttentionMessageViewController.h"
#include "messages/ConversationListFixture.h"
#include "ui/AlertView.h"
#include "ui/UiTestDriver.h"

namespace conversation_actions_test {

namespace {

using Json = base::Json;
using Answer = serving::ScriptedAppServer::Answer;

std::string unreadInStore(const std::string& sender) {
  for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1")) {
    if (GameCommon::fieldText(row, "senderId") == sender) return GameCommon::fieldText(row, "unRead");
  }
  return "(none)";
}

TEST_F(ConversationListTest, ATapOpensTheReusedChatAndClearsTheRowsBadgeAtOnce) {
  const std::string team = R"({"team":"teamchat","gameid":"5","roomId":"r3"})";
  base::UserDefaults::standard().setBool(GameCommon::perUserKey("haveAiterme_g1"), true);
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"unRead", "3"}});
  storeRow({{"sender", "20002"}, {"msgType", "normalchat"}, {"unRead", "2"}});
  storeRow({{"sender", "20003"}, {"groupId", "g1"}, {"msgType", "groupchat"}, {"unRead", "4"}});
  storeRow({{"sender", "20003"}, {"groupId", "t1"}, {"msgType", "groupchat"}, {"unRead", "1"}, {"payLoad", team}});
  list_->refreMsgAndTable();
  ASSERT_EQ(badge(3), "10");
  auto& table = *list_->m_messageTable();

  list_->didSelectRow(table, ui::IndexPath{0, 3});  // the partner with 3 unread
  ASSERT_EQ(opened_.size(), 1u);
  auto chat = std::dynamic_pointer_cast<KKChatController>(opened_[0]);
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat, list_->kkChatControllerDic().at("normalController"));
  EXPECT_EQ(chat->chatWithUser, "20001");
  EXPECT_EQ(chat->type, "normal");
  EXPECT_TRUE(presents_[0]);
  EXPECT_EQ(cleared_, 1);
  EXPECT_EQ(rowField(3, "unRead"), "0");
  EXPECT_EQ(badgeOf(*cell(3)), "");
  EXPECT_EQ(badge(3), "7");

  list_->didSelectRow(table, ui::IndexPath{0, 2});  // the other partner: the same screen, reconfigured
  EXPECT_EQ(opened_[1], chat);
  EXPECT_EQ(chat->chatWithUser, "20002");

  list_->didSelectRow(table, ui::IndexPath{0, 1});  // the group: its mention mark goes
  auto group = std::dynamic_pointer_cast<KKChatController>(opened_[2]);
  ASSERT_NE(group, nullptr);
  EXPECT_NE(group, chat);
  EXPECT_EQ(group->chatWithUser, "g1");
  EXPECT_EQ(group->type, "group");
  EXPECT_EQ(group->unreadMsgCount, 4);
  EXPECT_FALSE(base::UserDefaults::standard().hasKey(GameCommon::perUserKey("haveAiterme_g1")));

  list_->didSelectRow(table, ui::IndexPath{0, 0});  // the team
  auto team1 = std::dynamic_pointer_cast<KKChatController>(opened_[3]);
  ASSERT_NE(team1, nullptr);
  EXPECT_EQ(team1, list_->kkChatControllerDic().at("teamController"));
  EXPECT_TRUE(team1->isTeam);
  EXPECT_EQ(team1->roomId, "r3");
  EXPECT_EQ(team1->gameId, "5");
  EXPECT_EQ(team1->chatWithUser, "t1");
}

TEST_F(ConversationListTest, InboxesOpenTheirScreensAndResetTheirCountsTheNewsOnlyDeselects) {
  storeRow({{"sender", "sys00000011"}, {"msgType", "dailynews"}, {"unRead", "2"}});
  storeRow({{"sender", "b"}, {"msgType", "teamHelper"}, {"unRead", "1"}, {"payLoad", R"({"type":"other"})"}});
  storeRow({{"sender", MessageView::kSayHiSender}, {"msgType", "sayHi"}, {"unRead", "2"}});
  storeRow({{"sender", "30001"}, {"msgType", "normalchat"}, {"unRead", "2"}, {"sayHiType", "2"}});
  storeRow({{"sender", "12345"}, {"msgType", "recommendfriend"}, {"unRead", "4"}});
  list_->refreMsgAndTable();
  ASSERT_EQ(rows(), (std::vector<std::string>{"12345", MessageView::kSayHiSender, "b", "sys00000011"}));
  auto& table = *list_->m_messageTable();

  list_->didSelectRow(table, ui::IndexPath{0, 3});  // daily news
  list_->didSelectRow(table, ui::IndexPath{0, 2});  // a team-assistant row of another type
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(cleared_, 0);

  struct Case {
    int64_t row;
    const char* screen;
    const char* sender;
  };
  for (const Case& c : {Case{1, "AttentionMessageViewController", MessageView::kSayHiSender},
                        Case{0, "NewFriendRecommendViewController", "12345"}}) {
    const size_t before = opened_.size();
    list_->didSelectRow(table, ui::IndexPath{0, c.row});
    ASSERT_EQ(opened_.size(), before + 1) << c.screen;
    if (std::string(c.screen) == "AttentionMessageViewController") {
      EXPECT_NE(std::dynamic_pointer_cast<AttentionMessageViewController>(opened_.back()), nullptr);
    } else {
      EXPECT_EQ(opened_.back()->title(), c.screen);  // a screen of a later subsystem, by name
    }
    EXPECT_FALSE(presents_.back());
    EXPECT_EQ(unreadInStore(c.sender), "0") << c.screen;
  }
}

TEST_F(ConversationListTest, SwipingDeletesTheConversationAndTheGreetingsRowTakesEveryGreeting) {
  for (const char* stranger : {"30001", "30002"}) {
    storeRow({{"sender", stranger}, {"msgType", "normalchat"}, {"unRead", "1"}, {"sayHiType", "2"},
              {"senderType", "commonUser"}});
  }
  storeRow({{"sender", MessageView::kSayHiSender}, {"msgType", "sayHi"}, {"unRead", "2"}});
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"unRead", "1"}, {"senderType", "commonUser"}});
  store::saveNow([](db::Context& context) {
    auto message = context.create("DSCommonMsgs");
    message->set("sender", "20001");
    message->set("receiver", kMe);
    message->set("msgContent", "old");
  });
  list_->refreMsgAndTable();
  ASSERT_EQ(rows(), (std::vector<std::string>{"20001", MessageView::kSayHiSender}));
  auto& table = *list_->m_messageTable();
  auto normal = std::dynamic_pointer_cast<KKChatController>(list_->getKKChatController("normalController"));
  ASSERT_NE(normal, nullptr);
  normal->lastObjectId = "20001";

  list_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 1});
  ASSERT_TRUE(test::pumpMainUntil([&] { return rows().size() == 1; }));
  ASSERT_TRUE(test::pumpMainUntil([] { return !DataStoreManager::qSayHiMsg("2").is_object(); }));
  list_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(test::pumpMainUntil([&] { return rows().empty(); }));
  EXPECT_FALSE(normal->lastObjectId.has_value());
  EXPECT_TRUE(DataStoreManager::qAllThumbMessagesWithType("1").empty());
  EXPECT_TRUE(DataStoreManager::qAllThumbMessagesWithType("2").empty());
  EXPECT_TRUE(DataStoreManager::qureyCommonMessagesWithUserID("20001", 0, 15).empty());
  // Out of range or another style: nothing.
  list_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 4});
  list_->commitEditingStyle(table, ui::TableViewCellEditingStyle::Insert, ui::IndexPath{0, 0});
}

// The team row offered for leaving: the alert, then "270" and what each answer does.
class TeamLeaveTest : public ConversationListTest {
 protected:
  void SetUp() override {
    ConversationListTest::SetUp();
    storeRow({{"sender", "20001"}, {"groupId", "t1"}, {"msgType", "groupchat"}, {"unRead", "1"},
              {"payLoad", R"({"team":"teamchat","gameid":"5","roomId":"r3"})"}});
    list_->refreMsgAndTable();
    ASSERT_EQ(rows("groupId"), (std::vector<std::string>{"t1"}));
    list_->commitEditingStyle(*list_->m_messageTable(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  }
  static bool teamRowStored() {
    for (const auto& row : DataStoreManager::qAllThumbMessagesWithType("1")) {
      if (GameCommon::fieldText(row, "groupId") == "t1") return true;
    }
    return false;
  }
  ui::UiTestDriver driver_;
};

TEST_F(TeamLeaveTest, TheConfirmationSendsTheRequestAndAnAnswerRemovesTheRow) {
  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "这将会退出或者解散该队伍，您确定要这样做吗？");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  EXPECT_EQ(rows("groupId").size(), 1u);
  EXPECT_TRUE(server_.requests("270").empty());

  list_->commitEditingStyle(*list_->m_messageTable(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  server_.answer("270", Answer::entity(Json::object()));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("270", 1));
  const Json params = server_.requests("270").front().params();
  EXPECT_EQ(params["roomId"], "r3");
  EXPECT_EQ(params["gameid"], "5");
  EXPECT_EQ(params["flag"], "1");
  ASSERT_TRUE(test::pumpMainUntil([&] { return rows().empty(); }));
  EXPECT_FALSE(teamRowStored());
}

TEST_F(TeamLeaveTest, ARefusalStillRemovesTheRowButNoAnswerDeletesNothing) {
  // No answer at all: the row and the team's records stay, the failure shows.
  server_.answerOnce("270", Answer::httpError(502));
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("270", 1));
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(rows("groupId"), (std::vector<std::string>{"t1"}));
  EXPECT_TRUE(teamRowStored());

  // The server's refusal: removed all the same.
  server_.answerOnce("270", Answer::entity("不能退出", "100"));
  list_->commitEditingStyle(*list_->m_messageTable(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath{0, 0});
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("270", 2));
  ASSERT_TRUE(test::pumpMainUntil([&] { return rows().empty(); }));
  EXPECT_FALSE(teamRowStored());
}

}  // namespace

}  // namespace conversation_actions_test
