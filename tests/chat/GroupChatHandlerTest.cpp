// Group and team chat messages, the server's counts of waiting group messages, and mentions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/GroupChatHandler.h"

namespace group_chat_handler_test {

namespace {

using Json = base::Json;

ChatMsg groupChatMessage(const std::string& groupId, const std::string& serial,
                     const std::string& payload = "") {
  ChatMsg msg;
  msg.msgId = "mygroup_" + groupId + "_" + serial;
  msg.from = std::string("20002@chat.zorvi");
  msg.toUser = "10001@chat.zorvi";
  msg.msgType = "groupchat";
  msg.groupId = groupId;
  msg.msgTime = "1781488800000";
  msg.body = R"({"userNickName":"A","content":"大家好"})";
  if (!payload.empty()) msg.payload = payload;
  return msg;
}

db::RecordPtr groupChatRow(const std::string& groupId) {
  return store::findFirst("DSThumbMsgs",
                          store::same("groupId", groupId) && store::same("msgType", "groupchat"));
}

}  // namespace

class GroupChatHandlerTest : public MessageHandlersTest {};

TEST_F(GroupChatHandlerTest, StoredAcknowledgedAndPostedTeamChatsOfGameTwoWithoutARow) {
  struct Case {
    const char* name;
    std::string groupId;
    std::string payload;
    const char* setting;  // the group's message setting ("id" + group id)
    bool row;             // the conversation row is written
    bool signal;
  };
  const std::vector<Case> cases = {
      {"a group", "g1", "", "0", true, true},
      {"a team chat of game 1", "g2", R"({"team":"teamchat","gameid":"1"})", "0", true, true},
      {"a team chat of game 2", "g3", R"({"team":"teamchat","gameid":"2"})", "0", false, true},
      {"a group that does not alert", "g4", "", "2", true, false},
  };
  watch({"my_groupchatmsg"});
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    base::UserDefaults::standard().setString(GameCommon::perUserKey("id" + c.groupId), c.setting);
    const size_t tonesBefore = tones();
    const size_t postsBefore = posts("my_groupchatmsg").size();
    deliver({groupChatMessage(c.groupId, "1024", c.payload)});

    const auto sent = receiptsFor("mygroup_" + c.groupId + "_1024");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, c.groupId + "@group.chat.zorvi");
    EXPECT_EQ(sent[0].groupId, c.groupId);

    auto stored = store::findFirst("DSGroupMsgs", store::same("groupId", c.groupId));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text("msgContent"), "大家好");
    EXPECT_EQ(stored->text("serialnumber"), "1024");
    EXPECT_EQ(groupChatRow(c.groupId) != nullptr, c.row);

    const auto posted = posts("my_groupchatmsg");
    ASSERT_EQ(posted.size(), postsBefore + 1);
    EXPECT_EQ(posted.back().userInfo["groupId"], c.groupId);
    EXPECT_EQ(posted.back().userInfo["serialnumber"], "1024");
    EXPECT_EQ(posted.back().userInfo["sayHiType"], "1");
    EXPECT_EQ(tones(), tonesBefore + (c.signal ? 1 : 0));
    advance(1.0);  // the alert is ready again
  }

  // Without a group id nothing happens at all.
  ChatMsg lost = groupChatMessage("g5", "1");
  lost.groupId.reset();
  deliver({lost});
  EXPECT_TRUE(receiptsFor(lost.msgId).empty());
  EXPECT_EQ(posts("my_groupchatmsg").size(), cases.size());
}

TEST_F(GroupChatHandlerTest, TheContentIsPostedAsWrittenAMentionIsMarkedAndARepeatIsOnlyAcknowledged) {
  watch({"my_groupchatmsg"});
  signIn();
  auto& defaults = base::UserDefaults::standard();
  ChatMsg mention = groupChatMessage("g1", "7", R"({"groupAtUser":"7,10001"})");
  mention.body = R"({"userNickName":"A","content":"  在吗？\n"})";
  deliver({mention});
  ASSERT_EQ(posts("my_groupchatmsg").size(), 1u);
  EXPECT_EQ(posts("my_groupchatmsg")[0].userInfo["msg"], "  在吗？\n");
  EXPECT_TRUE(defaults.boolForKey(GameCommon::perUserKey("haveAiterme_g1")));
  EXPECT_EQ(GameCommon::fieldText(GameCommon::getDefaultsInfo("atterme_g1"), "msgId"), mention.msgId);
  EXPECT_EQ(tones(), 1u);

  // Delivered again (its receipt was lost): acknowledged again, and nothing else.
  defaults.removeObjectForKey(GameCommon::perUserKey("haveAiterme_g1"));
  GameCommon::removeDefaultsInfo("atterme_g1");
  advance(1.0);
  deliver({mention});
  EXPECT_EQ(receiptsFor(mention.msgId).size(), 2u);
  EXPECT_EQ(posts("my_groupchatmsg").size(), 1u);
  EXPECT_FALSE(defaults.boolForKey(GameCommon::perUserKey("haveAiterme_g1")));
  EXPECT_TRUE(GameCommon::getDefaultsInfo("atterme_g1").is_null());
  EXPECT_EQ(tones(), 1u);
  EXPECT_EQ(store::findAll("DSGroupMsgs", store::same("messageuuid", mention.msgId)).size(), 1u);
}

TEST_F(GroupChatHandlerTest, WaitingMessagesAboveTwentyAreAddedToTheUnreadCount) {
  watch({"my_groupchatmsgnum"});
  signIn();
  deliver({groupChatMessage("g1", "1")});
  ASSERT_TRUE(groupChatRow("g1"));
  ASSERT_EQ(groupChatRow("g1")->text("unRead"), "1");

  for (const char* number : {"20", "25"}) {
    ChatMsg count = message("newGroupMsgNumber", std::string("n") + number);
    count.groupId = "g1";
    count.number = number;
    deliver({count});
    EXPECT_TRUE(receiptsFor(count.msgId).empty());
  }
  EXPECT_EQ(groupChatRow("g1")->text("unRead"), "6");
  const auto posted = posts("my_groupchatmsgnum");
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].userInfo, (Json{{"groupId", "g1"}, {"number", "20"}}));
  EXPECT_EQ(posted[1].userInfo, (Json{{"groupId", "g1"}, {"number", "25"}}));
}

TEST(GroupChatHandlerMentionTest, OneOfTheIdsMustBeHisOrEverybodyIsMentioned) {
  struct Case {
    const char* name;
    Json payload;
    bool mentioned;
  };
  const std::vector<Case> cases = {
      {"his id alone", {{"groupAtUser", "10001"}}, true},
      {"his id among others", {{"groupAtUser", "7,10001,12"}}, true},
      {"an id that contains his", {{"groupAtUser", "100012,210001"}}, false},
      {"only part of his id", {{"groupAtUser", "1000"}}, false},
      {"others, and everybody", {{"groupAtUser", "7"}, {"groupAtAll", "1"}}, true},
      {"nobody named, everybody", {{"groupAtUser", ""}, {"groupAtAll", "1"}}, true},
      {"others only", {{"groupAtUser", "7,8"}}, false},
      {"no mention", Json::object(), false},
  };
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10001");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json dict = {{"groupId", "g1"}, {"msgId", "mygroup_g1_5"}, {"payload", c.payload.dump()}};
    GroupChatHandler::atDetail(dict);
    EXPECT_EQ(defaults.boolForKey(GameCommon::perUserKey("haveAiterme_g1")), c.mentioned);
    EXPECT_EQ(GameCommon::getDefaultsInfo("atterme_g1"), c.mentioned ? dict : Json());
    defaults.removeObjectForKey(GameCommon::perUserKey("haveAiterme_g1"));
    GameCommon::removeDefaultsInfo("atterme_g1");
  }
  defaults.removeObjectForKey("MyUserId");
}

TEST(GroupChatHandlerSerialTest, TheSerialNumberIsTheThirdPartOfTheId) {
  EXPECT_EQ(GroupChatHandler::subMsgNumber("mygroup_88_1024"), "1024");
  EXPECT_EQ(GroupChatHandler::subMsgNumber("mygroup88"), "0");
  EXPECT_EQ(GroupChatHandler::subMsgNumber(""), "0");
}

}  // namespace group_chat_handler_test
