// The outgoing message elements, payload texts and the sender's own records, as built and as the
// chat server receives them.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "chat/ChatOwnerFixture.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"
#include "store/LocalStoreFixture.h"

namespace message_service_test {

namespace {

using base::Json;

// Keeps the order in which the element lists its attributes and any repeated name, so comparing
// the result with a list checks order and count as well as presence.
std::vector<std::string> attributeNames(const XmlElement& element) {
  std::vector<std::string> names;
  for (const auto& [name, value] : element.attributes()) names.push_back(name);
  return names;
}

// Tells an element without a body from one with an empty body, which body() alone does not: both
// give the empty text.
std::vector<std::string> childNames(const XmlElement& element) {
  std::vector<std::string> names;
  for (const auto& child : element.children()) names.push_back(child.name());
  return names;
}

// Every builder takes the send time as its first argument, and the test shows that it ends up in
// no attribute of the element.
TEST(MessageServiceTest, ElementsCarryTheirAttributesInOrderAndTheSendTimeNowhere) {
  using Names = std::vector<std::string>;
  const Names plain = {"type", "to", "from", "msgtype", "fileType", "id"};
  // The plain list with groupid at the end; the other attributes keep their places.
  const Names group = {"type", "to", "from", "msgtype", "fileType", "id", "groupid"};
  struct Case {
    const char* name;
    MessageStanza element;
    Names attributes;
    Names children;
    std::string body;
  };
  // The ID and the sender are the same in all cases, since the loop checks them against fixed
  // values. The group receipt has to stay last, because the full text is compared through
  // cases.back().
  const std::vector<Case> cases = {
      {"bare element",
       MessageService::createMessageElement("1781488800000", "ID1", "10001@chat.zorvi",
                                            "20002@chat.zorvi", "text", "normalchat", "chat"),
       plain, {}, ""},
      {"text", MessageService::createMes("1781488800000", "你好 <b>&", "ID1", "10001@chat.zorvi",
                                         "20002@chat.zorvi", "text", "normalchat", "chat"),
       plain, {"body"}, "你好 <b>&"},
      {"empty text", MessageService::createMes("1781488800000", "", "ID1", "10001@chat.zorvi",
                                               "20002@chat.zorvi", "text", "normalchat", "chat"),
       plain, {"body"}, ""},
      {"group receipt",
       MessageService::createGroupMes("1781488800000", "{}", "ID1", "10001@chat.zorvi",
                                      "300@group.chat.zorvi", "text", "msgStatus", "normal", "300"),
       group, {"body"}, "{}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MessageStanza& e = c.element;
    EXPECT_EQ(e.name(), "message");
    EXPECT_EQ(attributeNames(e), c.attributes);
    EXPECT_EQ(childNames(e), c.children);
    EXPECT_EQ(e.body(), c.body);
    EXPECT_EQ(e.id(), "ID1");
    EXPECT_EQ(e.from(), "10001@chat.zorvi");
    // Looks at the values rather than the names, so the time is found under whatever attribute it
    // might be written.
    for (const auto& [name, value] : e.attributes()) EXPECT_NE(value, "1781488800000") << name;
  }
  const MessageStanza& receipt = cases.back().element;
  // The lists above check names only. The whole text also pins each value to its attribute, the
  // quoting and the body's place inside the element.
  EXPECT_EQ(receipt.compactString(),
            "<message type=\"normal\" to=\"300@group.chat.zorvi\" from=\"10001@chat.zorvi\" "
            "msgtype=\"msgStatus\" fileType=\"text\" id=\"ID1\" groupid=\"300\"><body>{}</body>"
            "</message>");
}

// The overloads differ only in how many texts they take, so swapped arguments still compile. The
// order also varies: with three arguments the message comes first, then thumb and title, while
// with seven thumb and title lead. Distinct values in each case make a swap visible.
TEST(MessageServiceTest, PayloadsPutEachArgumentUnderItsKey) {
  struct Case {
    const char* name;
    std::string text;
    Json expected;
  };
  const std::vector<Case> cases = {
      {"picture", MessageService::createPayLoadStr("m", "t.jpg", "big.jpg"),
       {{"thumb", "t.jpg"}, {"title", "big.jpg"}, {"msg", "m"}, {"type", "img"}}},
      {"voice", MessageService::createPayLoadAudioStr("v1", "7", "10001"),
       {{"messageid", "v1"}, {"timeSize", "7"}, {"sender", "10001"}, {"type", "audio"}}},
      {"team voice", MessageService::createPayLoadAudioStr("v1", "2", "g", "7", "r", "tm", "s"),
       {{"teamPosition", "2"}, {"gameid", "g"}, {"roomId", "r"}, {"team", "tm"},
        {"sender", "s"}, {"messageid", "v1"}, {"timeSize", "7"}, {"type", "audio"}}},
      {"team text", MessageService::createPayLoadStr("2", "g", "r", "tm"),
       {{"teamPosition", "2"}, {"gameid", "g"}, {"roomId", "r"}, {"team", "tm"}}},
      {"system line", MessageService::createPayLoadStr("3"), {{"type", "3"}}},
      {"share", MessageService::createPayLoadStr("th", "ti", "sh", "mi", "ms", "ty", "1"),
       {{"thumb", "th"}, {"title", "ti"}, {"shiptype", "sh"}, {"messageid", "mi"},
        {"msg", "ms"}, {"type", "ty"}, {"isDyn", "1"}}},
      {"character share",
       MessageService::createPayLoadStr2("th", "ti", "sh", "mi", "ms", "ty", "0", "c", "g", "cn",
                                         "gr"),
       {{"thumb", "th"}, {"title", "ti"}, {"shiptype", "sh"}, {"messageid", "mi"},
        {"msg", "ms"}, {"type", "ty"}, {"isDyn", "0"}, {"characterId", "c"}, {"gameid", "g"},
        {"characterName", "cn"}, {"gamerealm", "gr"}}},
      {"linked share",
       MessageService::createPayLoadStr3("th", "ti", "sh", "mi", "ms", "ty", "0", "c", "g", "cn",
                                         "gr", "https://zorvi.example/r?a=1&b=\"2\""),
       {{"thumb", "th"}, {"title", "ti"}, {"shiptype", "sh"}, {"messageid", "mi"},
        {"msg", "ms"}, {"type", "ty"}, {"isDyn", "0"}, {"characterId", "c"}, {"gameid", "g"},
        {"characterName", "cn"}, {"gamerealm", "gr"},
        {"url", "https://zorvi.example/r?a=1&b=\"2\""}}},
      {"team notice", MessageService::createPayLoadStr("inTeamSystemMsg", "g", "r", "teamchat",
                                                       "300", "10001"),
       {{"type", "inTeamSystemMsg"}, {"gameid", "g"}, {"roomId", "r"}, {"team", "teamchat"},
        {"groupId", "300"}, {"userid", "10001"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = base::parseJson(c.text, false);
    // The comparison below dereferences the result, so a text that does not parse to an object
    // stops the test here and is printed.
    ASSERT_TRUE(parsed && parsed->is_object()) << c.text;
    // Equality of whole objects fails on a missing or an extra key, and key order does not matter.
    // Numbers stay text: a length of 7 must come back as "7". The linked share also shows that
    // quotes inside a value survive.
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(MessageServiceTest, TheOwnRecordHoldsWhatTheSenderGave) {
  // The arguments are, in order, text, time, id, status, sender, receiver and message type. For a
  // group message the receiver is the group's id.
  EXPECT_EQ(MessageService::createMsgDictionarys("你好", "1781488800000", "ID1", "2", "you", "300",
                                                 "groupchat"),
            (Json{{"msg", "你好"}, {"sender", "you"}, {"time", "1781488800000"},
                  {"receiver", "300"}, {"msgType", "groupchat"}, {"messageuuid", "ID1"},
                  {"status", "2"}}));
}

// Needs the local store but no chat connection, hence a different base from the test that sends to
// the server.
class TeamNoticeTest : public LocalStoreTest {};

TEST_F(TeamNoticeTest, IsStoredAsReadAndAnnouncedOnlyAfterTheSave) {
  std::vector<Json> announced;
  base::NotificationCenter::defaultCenter().addObserver(
      this, "sendSystemMessage", nullptr,
      [&](const base::Notification& note) { announced.push_back(note.userInfo); });

  // After the type and the text come group, game, room, team and user. The payload check below
  // ties each of them to its key.
  MessageService::groupNotAvailable("inTeamSystemMsg", "队伍已创建", "300", "g1", "r1",
                                    "teamchat", "10001");
  // The call must return before anything is posted; the announcement arrives only when the loops
  // are drained.
  EXPECT_TRUE(announced.empty());
  base::drainAllLoops();
  // Removed before the assertions, because a failing ASSERT leaves the function at once and the
  // observer would keep a reference to the local vector.
  base::NotificationCenter::defaultCenter().removeObserver(this);

  ASSERT_EQ(announced.size(), 1u);
  const Json& record = announced[0];
  EXPECT_EQ(record["msg"], "队伍已创建");
  EXPECT_EQ(record["sender"], "you");
  EXPECT_EQ(record["status"], "1");
  EXPECT_EQ(record["msgType"], "groupchat");
  EXPECT_EQ(record["receiver"], "300");
  EXPECT_EQ(record["groupId"], "300");
  // The payload is stored in the record as JSON text, not as a nested object, so it is parsed
  // before the comparison. A text that does not parse gives an empty result and fails.
  EXPECT_EQ(base::parseJson(record["payload"].get<std::string>()),
            (Json{{"type", "inTeamSystemMsg"}, {"gameid", "g1"}, {"roomId", "r1"},
                  {"team", "teamchat"}, {"groupId", "300"}, {"userid", "10001"}}));

  // No id was passed in, so the one in the announced record is the only link to the stored row.
  // Finding exactly one row under it shows that both describe the same notice.
  const auto stored = all("DSGroupMsgs", store::same("messageuuid", record["messageuuid"]));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->text("status"), "1");
  EXPECT_EQ(stored[0]->text("msgContent"), "队伍已创建");
}

// What the chat server gets of a built element: the fields a frame carries.
TEST_F(ChatOwnerTest, BuiltElementsReachTheServerFieldForField) {
  signIn();
  const std::string from = std::string(kUser) + kDomain;
  MessageStanza text = MessageService::createMes("1781488800000", "你好", "AB12", from,
                                                 "20002@chat.zorvi", "text", "normalchat",
                                                 "chat");
  const std::string payload = MessageService::createPayLoadAudioStr("v1", "7", kUser);
  // createMes takes no payload, so it is added afterwards, and it has to be there before the
  // element is sent.
  text.setPayload(payload);
  const MessageStanza receipt = MessageService::createGroupMes(
      "1781488800000", "{\"src_id\":\"CD34\"}", "CD34", from, "300@group.chat.zorvi", "text",
      "msgStatus", "normal", "300");

  struct Case {
    // Points at the two local elements above, which outlive the table.
    const MessageStanza* element;
    // A field the element lacks travels as the empty text.
    std::string groupId;
    std::string payload;
  };
  const std::vector<Case> cases = {{&text, "", payload}, {&receipt, "300", ""}};
  for (size_t i = 0; i < cases.size(); ++i) {
    ASSERT_TRUE(helper_->sendMessage(*cases[i].element));
  }
  settle();
  // Frames are matched to cases by position, so this relies on the server receiving the elements
  // in the order they were sent.
  const auto frames = framesOfType(3);
  // Keeps frames[i] in range below, and shows that sending two elements caused no further message
  // of this kind.
  ASSERT_EQ(frames.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const MessageStanza& element = *cases[i].element;
    SCOPED_TRACE(element.id());
    const auto msg = decodeChatMsg(frames[i].body);
    // Every check below reads through this result, so a frame that cannot be decoded ends the
    // test.
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->msgId, element.id());
    EXPECT_EQ(msg->toUser, element.to());
    EXPECT_EQ(msg->from, element.from());
    EXPECT_EQ(msg->msgType, element.msgType());
    EXPECT_EQ(msg->groupId.value_or(""), cases[i].groupId);
    EXPECT_EQ(msg->body, element.body());
    EXPECT_EQ(msg->payload.value_or(""), cases[i].payload);
  }
}

}  // namespace

}  // namespace message_service_test
