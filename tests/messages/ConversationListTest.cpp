// The conversation list in memory: live messages move their row to the top, greetings fold into
// one row, refreshes are merged over a second, and the tab total follows the rows' kinds.

#include "app/GameCommon.h"
#include "messages/ConversationListFixture.h"
#include "net/DetailMsgCountManager.h"

namespace conversation_list_test {

namespace {

using Json = base::Json;

Json chat(const std::string& sender, const std::string& text, const std::string& sayHiType = "1") {
  return Json{{"sender", sender}, {"msg", text},           {"msgType", "normalchat"},
              {"msgId", "m-" + text}, {"time", "1700000123000"}, {"sayHiType", sayHiType}};
}

TEST_F(ConversationListTest, LiveMessagesMoveTheirRowToTheTopAndGreetingsFoldIntoOne) {
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"unRead", "0"}});
  storeRow({{"sender", "20002"}, {"msgType", "normalchat"}, {"unRead", "0"}});
  list_->refreMsgAndTable();
  ASSERT_EQ(rows(), (std::vector<std::string>{"20002", "20001"}));

  list_->onNormalChatMessage(chat("20009", "hello"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"20009", "20002", "20001"}));
  EXPECT_EQ(rowField(0, "unRead"), "1");
  EXPECT_EQ(rowField(0, "msgContent"), "hello");
  EXPECT_EQ(rowField(0, "senderType"), "commonUser");
  list_->onNormalChatMessage(chat("20001", "a"));
  list_->onNormalChatMessage(chat("20009", "again"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"20009", "20001", "20002"}));
  EXPECT_EQ(rowField(0, "unRead"), "2");
  EXPECT_EQ(rowField(0, "msgContent"), "again");

  // Greetings of strangers (and a message without "sayHiType") fold into one row.
  list_->onNormalChatMessage(chat("30001", "hi", "2"));
  list_->onNormalChatMessage(chat("30002", "hey", "2"));
  Json unmarked = chat("30003", "yo");
  unmarked.erase("sayHiType");
  list_->onNormalChatMessage(unmarked);
  EXPECT_EQ(rows().front(), MessageView::kSayHiSender);
  EXPECT_EQ(rowField(0, "msgType"), "sayHi");
  EXPECT_EQ(rowField(0, "unRead"), "3");
  EXPECT_EQ(rows().size(), 4u);
  EXPECT_EQ(GameCommon::fieldText(list_->firstSayHiMsg(), "senderId"), "30003");
  EXPECT_EQ(GameCommon::fieldText(list_->firstSayHiMsg(), "msgContent"), "yo");

  // Group rows are found by group id; news by kind.
  const Json group{{"sender", "20001"}, {"groupId", "g1"}, {"msgType", "groupchat"}, {"msg", "x"}};
  list_->onGroupChatMessage(group);
  list_->onGroupChatMessage(group);
  EXPECT_EQ(rowField(0, "groupId"), "g1");
  EXPECT_EQ(rowField(0, "unRead"), "2");
  EXPECT_EQ(rowField(0, "senderType"), "groupmsg");
  list_->dailynewsReceived({{"msgType", "dailynews"}, {"msg", "news"}});
  EXPECT_EQ(rowField(0, "unRead"), "1");
  EXPECT_EQ(rows().size(), 6u);
}

TEST_F(ConversationListTest, ATeamChatOfGameTwoAddsNoRowAndNoCount) {
  auto& counter = DetailMsgCountManager::singleton();
  const int64_t before = counter.tempMsgCount();
  list_->onGroupChatMessage({{"sender", "20001"},
                             {"groupId", "g2"},
                             {"msgType", "groupchat"},
                             {"payload", R"({"team":"teamchat","gameid":"2","roomId":"r1"})"}});
  EXPECT_TRUE(list_->allMsgArray().empty());
  EXPECT_EQ(counter.tempMsgCount(), before);
  // Another game's team chat is listed and counted.
  list_->onGroupChatMessage({{"sender", "20001"},
                             {"groupId", "g3"},
                             {"msgType", "groupchat"},
                             {"payload", R"({"team":"teamchat","gameid":"1","roomId":"r1"})"}});
  EXPECT_EQ(rows("groupId"), (std::vector<std::string>{"g3"}));
  EXPECT_EQ(counter.tempMsgCount(), before + 1);
}

TEST_F(ConversationListTest, ABurstOfRefreshRequestsRefreshesAtOnceAndOnceMoreASecondAfterTheLast) {
  test::clock().advance(5);
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}});
  list_->displayMsgsForDefaultView();
  EXPECT_EQ(rows().size(), 1u);  // the first request of the burst refreshes at once

  storeRow({{"sender", "20002"}, {"msgType", "normalchat"}});
  for (int i = 1; i < 10; ++i) {
    test::clock().advance(0.02);
    list_->displayMsgsForDefaultView();
  }
  EXPECT_EQ(rows().size(), 1u);
  test::clock().advance(0.99);
  EXPECT_EQ(rows().size(), 1u);
  test::clock().advance(0.02);
  EXPECT_EQ(rows().size(), 2u);  // 1.0 s after the tenth
  EXPECT_EQ(list_->cellTimer(), nullptr);

  // It fires once; a later request on its own refreshes at once.
  storeRow({{"sender", "20003"}, {"msgType", "normalchat"}});
  test::clock().advance(5);
  EXPECT_EQ(rows().size(), 2u);
  list_->displayMsgsForDefaultView();
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(ConversationListTest, TheTabTotalCountsByKindAndGroupSetting) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString(GameCommon::perUserKey("idblocked"), "1");
  defaults.setString(GameCommon::perUserKey("idquiet"), "2");
  const std::string team = R"({"team":"teamchat","gameid":"1","roomId":"r1"})";
  storeRow({{"sender", "20001"}, {"msgType", "normalchat"}, {"unRead", "2"}});
  for (const char* kind : {"recommendfriend", "sayHello", "deletePerson", "dailynews", "channel"}) {
    storeRow({{"sender", std::string("s-") + kind}, {"msgType", kind}, {"unRead", "4"}});
  }
  storeRow({{"sender", "20002"}, {"groupId", "blocked"}, {"msgType", "groupchat"}, {"unRead", "5"}});
  storeRow({{"sender", "20003"}, {"groupId", "quiet"}, {"msgType", "groupchat"}, {"unRead", "3"}});
  storeRow({{"sender", "20004"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"unRead", "0"}, {"payLoad", team}});
  // The team's unread notices: join requests and ready checks, kept off the main list.
  storeRow({{"sender", "t"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"unRead", "1"}, {"sayHiType", "3"}});
  storeRow({{"sender", "t"}, {"groupId", "team1"}, {"msgType", "groupchat"}, {"unRead", "1"}, {"sayHiType", "4"}});
  list_->refreMsgAndTable();
  EXPECT_EQ(list_->allMsgArray().size(), 9u);
  EXPECT_EQ(badge(3), "7");  // 2 + 3 + the team's 2

  storeRow({{"sender", "20005"}, {"msgType", "normalchat"}, {"unRead", "93"}});
  list_->refreMsgAndTable();
  EXPECT_EQ(badge(3), "99+");

  // An empty store removes the badge; without a greeting the greetings row is left out.
  DataStoreManager::tearDownDataBase();
  DataStoreManager::setDefaultDataBase("10002", "LocalStore");
  storeRow({{"sender", MessageView::kSayHiSender}, {"msgType", "sayHi"}, {"unRead", "2"}});
  list_->refreMsgAndTable();
  EXPECT_TRUE(list_->allMsgArray().empty());
  EXPECT_EQ(badge(3), "");
  list_->setFirstSayHiMsg();
  EXPECT_TRUE(test::pumpMainUntil([] { return DataStoreManager::qAllThumbMessagesWithType("1").empty(); }));
}

TEST_F(ConversationListTest, SenderPrefixesNameTheMemberByAliasThenGroupNickname) {
  struct Case {
    const char* userId;
    const char* nickname;
    const char* groupNickName;
    const char* alias;
    const char* prefix;
  };
  const Case cases[] = {
      {"20001", "Nick", "", "", "Nick:"},
      {"20002", "Nick", "InGroup", "", "InGroup:"},
      {"20003", "Nick", "InGroup", "Friend", "Friend:"},
  };
  int saved = 0;
  for (const Case& c : cases) {
    DataStoreManager::saveDSGroupUser(
        {{"userid", c.userId}, {"nickname", c.nickname}, {"groupNickName", c.groupNickName}, {"alias", c.alias}}, "g1",
        [&saved](bool, std::string) { ++saved; });
  }
  ASSERT_TRUE(test::pumpMainUntil([&] { return saved == 3; }));
  for (const Case& c : cases) EXPECT_EQ(list_->getGroupChatUserNickName(c.userId, "g1"), c.prefix) << c.userId;
  EXPECT_EQ(list_->getGroupChatUserNickName("", "g1"), "");
  EXPECT_EQ(list_->getGroupChatUserNickName(kMe, "g1"), "我:");
  EXPECT_EQ(list_->getGroupChatUserNickName("29999", "g1"), ":");  // not a known member
  EXPECT_EQ(list_->getNickUserNameBySender(kMe), "我:");
  EXPECT_EQ(list_->getNickUserNameBySender(""), "");
}

}  // namespace

}  // namespace conversation_list_test
