// The chat server's history service: a member's session gets the group's messages before a
// serial number, newest first cut at the size asked and handed out oldest first, as message
// elements the program reads; nobody else gets any.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandInFixture.h"
#include "chat/screen/XmlToDictionaryParser.h"
#include "serving/AccountBook.h"
#include "serving/ChatHistoryService.h"
#include "serving/ChatWire.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/RequestTable.h"

namespace chat_history_service_test {

namespace {

using base::Json;

// Prepares a group with two members and five numbered messages, then asks the history service
// directly. An answer is read with the parser that the program itself uses, so escaping is tested
// in both directions.
class ChatHistoryServiceTest : public test::StandInTest {
 protected:
  static constexpr const char* kGroup = "77";

  // A failed ASSERT in here keeps the test body from running, so no test works on a half-prepared
  // group.
  void SetUp() override {
    StandInTest::SetUp();
    ASSERT_TRUE(servers_->groups().save(kGroup, "史料群", "10001"));
    // 10003 is left out, which makes that user the outsider of the second test.
    ASSERT_TRUE(servers_->groups().setMembers(kGroup, {"10001", "10002"}));
    for (int serial = 1; serial <= 5; ++serial) {
      serving::WireTexts message;
      message.set(serving::msg::kMsgId, "group_77_" + std::to_string(serial));
      message.set(serving::msg::kFrom, "10002@chat.zorvi");
      message.set(serving::msg::kToUser, "77@group.chat.zorvi");
      message.set(serving::msg::kMsgType, "groupchat");
      // The body is JSON text inside an XML element; the characters <&> in it break the element
      // unless they are escaped.
      message.set(serving::msg::kBody,
                  base::toJsonText(Json{{"userNickName", "夜雨"}, {"content", "第" + std::to_string(serial) + "条 <&>"}}));
      // Message 3 alone has a payload, so its quotes and braces are tested too.
      if (serial == 3) message.set(serving::msg::kPayload, R"({"type":"img","msg":"k3"})");
      servers_->keeper().keepGroupHistory(kGroup, serial, message);
    }
  }

  // User id and token are given separately, so a test can pair one user's id with another's
  // session.
  Json ask(const std::string& uid, const std::string& token, const std::string& msgId, const std::string& size) {
    return servers_->history().answer(base::toJsonText(
        Json{{"msg_id", msgId}, {"size", size}, {"method", "query_group_msg"}, {"uid", uid}, {"token", token}}));
  }

  // The message elements of an answer as the program parses them.
  static std::vector<Json> elements(const Json& answer) {
    std::vector<Json> found;
    const Json entity = answer.value("entity", Json::array());
    // A refusal without a list counts as no messages, which lets the tests compare sizes in either
    // case.
    if (!entity.is_array()) return found;
    for (const auto& entry : entity) {
      const Json parsed = XmlToDictionaryParser::dictionaryForXMLString(entry.value("item", ""));
      found.push_back(parsed.value("message", Json()));
    }
    return found;
  }
};

TEST_F(ChatHistoryServiceTest, AMemberGetsTheMessagesBeforeTheSerialNumberOldestFirst) {
  const std::string token = servers_->accounts().issueToken("10001");
  // Serial 5 itself is excluded. Of 4, 3, 2 and 1 the newest three are 4, 3 and 2, handed out as
  // 2, 3, 4.
  const Json answer = ask("10001", token, "mygroup_77_5", "3");
  EXPECT_EQ(answer.value("errorcode", ""), "0") << answer.dump();
  const auto found = elements(answer);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].value("id", ""), "group_77_2");
  EXPECT_EQ(found[2].value("id", ""), "group_77_4");
  EXPECT_EQ(found[1].value("groupid", ""), kGroup);
  EXPECT_EQ(found[1].value("from", ""), "10002@chat.zorvi");
  EXPECT_EQ(found[1].value("msgtype", ""), "groupchat");
  // The set-up gives no time, so it must have been added on the way.
  EXPECT_FALSE(found[1].value("msgTime", "").empty());
  EXPECT_EQ(found[1].value("payload", ""), R"({"type":"img","msg":"k3"})");
  const auto body = base::parseJson(found[0].value("body", ""));
  ASSERT_TRUE(body && body->is_object());
  EXPECT_EQ(body->value("content", ""), "第2条 <&>");

  // The start of the group's history: what there is; a size beyond the bound is cut to it.
  EXPECT_EQ(elements(ask("10001", token, "group_77_2", "15")).size(), 1u);
  // Nothing comes before the first message, and that is an empty list.
  EXPECT_EQ(elements(ask("10001", token, "mygroup_77_1", "15")).size(), 0u);
  // A serial number beyond the last message is allowed and yields all five.
  EXPECT_EQ(elements(ask("10001", token, "mygroup_77_100", "1000")).size(), 5u);
}

TEST_F(ChatHistoryServiceTest, NobodyButAMembersOwnSessionGetsAnything) {
  const std::string member = servers_->accounts().issueToken("10002");
  const std::string outsider = servers_->accounts().issueToken("10003");
  // Each case departs from a valid request in one point. A wrong session gives the expired code,
  // while a valid session that asks for something it may not have gives the refused code.
  struct Case {
    const char* name;
    std::string uid;
    std::string token;
    std::string msgId;
    std::string code;
  } cases[] = {
      {"another user's id with one's own session", "10001", member, "mygroup_77_5",
       serving::RequestTable::kExpiredSessionCode},
      {"no session", "10002", "", "mygroup_77_5", serving::RequestTable::kExpiredSessionCode},
      {"a session of someone outside the group", "10003", outsider, "mygroup_77_5",
       serving::RequestTable::kRefusedCode},
      {"an id that names no serial number", "10002", member, "mygroup_77", serving::RequestTable::kRefusedCode},
      {"an id with a number that is none", "10002", member, "mygroup_77_5x", serving::RequestTable::kRefusedCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Json answer = ask(c.uid, c.token, c.msgId, "15");
    EXPECT_EQ(answer.value("errorcode", ""), c.code) << answer.dump();
    EXPECT_TRUE(elements(answer).empty());
  }
  // The counterpart to the refusals: the same member with a proper id gets messages 1 to 4.
  EXPECT_EQ(elements(ask("10002", member, "mygroup_77_5", "15")).size(), 4u);
}

}  // namespace

}  // namespace chat_history_service_test
