/*
 * Checks the mapping between ChatMsg, the wire form of a chat message, and the XML-style message
 * element. Incoming messages go through messageFromChatMsg(), either from a decoded ChatMsg or
 * from a view of the encoded body, and both routes must agree. Outgoing elements go through
 * chatMsgFromMessage() and are then encoded, with absent values sent as empty fields.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chat/transport/ChatMessageMapping.h"
#include "chat/transport/ChatWireMessages.h"
#include "chat/transport/XmlElement.h"

namespace chat_message_mapping_test {

namespace {

// Keeps the element's own order, so comparing the result checks the order of the attributes as
// well as their names.
std::vector<std::string> attributeNames(const XmlElement& element) {
  std::vector<std::string> names;
  for (const auto& [name, value] : element.attributes()) names.push_back(name);
  return names;
}

TEST(ChatMessageMappingTest, ReceivedMsgBecomesMessageElement) {
  ChatMsg msg;
  msg.msgId = "id-1";
  msg.serverId = "s-9";
  msg.from = "20001@zorvi.chat";
  msg.toUser = "10086@zorvi.chat";
  msg.msgType = "groupchat";
  msg.msgTime = "1781488800000";
  msg.serialNum = "17";
  msg.body = "你好";
  msg.resv1 = "ignored";

  // From the decoded message, and straight from the bytes of its frame body.
  const std::string body = encodeChatBody(msg);
  const std::optional<ChatMsgView> view = decodeChatMsgView(body);
  ASSERT_TRUE(view);
  for (const MessageStanza& message : {messageFromChatMsg(msg), messageFromChatMsg(*view)}) {
    EXPECT_EQ(message.name(), "message");
    EXPECT_EQ(attributeNames(message),
              (std::vector<std::string>{"type", "to", "from", "msgtype", "msgTime", "id", "groupid",
                                        "server_id", "number", "serialNumber"}));
    // An attribute is present even when it has no value: type, groupid and number are in the list
    // above though empty. Setting msgType does not fill type.
    EXPECT_EQ(message.type(), "");
    EXPECT_EQ(message.to(), "10086@zorvi.chat");
    EXPECT_EQ(message.groupId(), "");  // left out by the server
    EXPECT_EQ(message.serialNumber(), "17");
    EXPECT_EQ(message.body(), "你好");
    EXPECT_FALSE(message.hasPayload());
  }

  msg.payload = "{\"a\":1}";
  EXPECT_EQ(messageFromChatMsg(msg).payload(), "{\"a\":1}");
  const std::string withPayload = encodeChatBody(msg);
  EXPECT_EQ(messageFromChatMsg(*decodeChatMsgView(withPayload)).payload(), "{\"a\":1}");
  // An empty payload counts as none, unlike the empty body in the next test, which stays present.
  msg.payload = "";
  EXPECT_FALSE(messageFromChatMsg(msg).hasPayload());
}

TEST(ChatMessageMappingTest, InvalidUtf8FieldArrivesPresentWithoutText) {
  ChatMsg msg;
  msg.msgId = "id-2";
  msg.body = "placeholder";
  std::string body = encodeChatBody(msg);
  // 52 is the tag of field 10 with a length prefix, and 0B is the length of "placeholder", 11.
  const std::string field = "\x52\x0Bplaceholder";
  const size_t at = body.find(field);
  ASSERT_NE(at, std::string::npos);
  // C3 opens a two-byte UTF-8 sequence that 28 cannot continue. The length byte becomes 02 to
  // match, so the message still parses and the text alone is invalid.
  body.replace(at, field.size(), std::string("\x52\x02\xC3\x28", 4));

  const std::optional<ChatMsg> decoded = decodeChatMsg(body);
  ASSERT_TRUE(decoded);
  const MessageStanza message = messageFromChatMsg(*decoded);
  EXPECT_TRUE(message.hasBody());
  EXPECT_EQ(message.body(), "");
  EXPECT_EQ(message.id(), "id-2");
}

TEST(ChatMessageMappingTest, OutgoingElementFillsEveryFieldTrimmed) {
  XmlElement message("message");
  message.setAttribute("type", "chat");
  message.setAttribute("fileType", "1");
  message.setAttribute("id", " m-7\n");
  message.setAttribute("to", "20001@zorvi.chat");
  XmlElement body("body");
  body.setText("  line\r\n");
  message.addChild(body);

  const ChatMsg msg = chatMsgFromMessage(message);
  EXPECT_EQ(msg.msgId, "m-7");
  EXPECT_EQ(msg.toUser, "20001@zorvi.chat");
  EXPECT_EQ(msg.body, "line");
  EXPECT_EQ(msg.from, "");
  EXPECT_EQ(msg.msgType, "");
  EXPECT_EQ(msg.msgTime, "");
  // Comparing with an optional that holds "" tells a field set to empty from one never set, which
  // would be left out of the encoding.
  for (const std::optional<std::string>* field :
       {&msg.serverId, &msg.groupId, &msg.serialNum, &msg.number, &msg.payload, &msg.resv1,
        &msg.resv2, &msg.resv3}) {
    EXPECT_EQ(*field, std::optional<std::string>(""));
  }
  // Every one of the fourteen fields goes out, the empty ones as tag and a zero length.
  EXPECT_EQ(encodeChatBody(msg).size(), 28u + 3 + 4 + 16);
}

}  // namespace

}  // namespace chat_message_mapping_test
