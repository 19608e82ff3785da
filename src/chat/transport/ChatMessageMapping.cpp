/*
 * Translates message elements to wire messages and back. The outgoing direction looks up each
 * attribute or child by name and trims it; the incoming one runs through a single template for
 * owned and viewed messages and copies texts untrimmed. The two are not mirror images: number and
 * serialNumber are carried inward only.
 */
#include "chat/transport/ChatMessageMapping.h"

#include "app/GameCommon.h"

namespace {

std::string trimmedAttribute(const XmlElement& element, std::string_view name) {
  const std::string* value = element.findAttribute(name);
  // A missing attribute gives a null pointer, which becomes the empty text, so callers cannot tell
  // absent from empty.
  return value ? GameCommon::getNewStringWithId(std::string_view(*value)) : std::string();
}

std::string trimmedChildText(const XmlElement& element, std::string_view name) {
  const XmlElement* child = element.findChild(name);
  return child ? GameCommon::getNewStringWithId(std::string_view(child->text())) : std::string();
}

}  // namespace

ChatMsg chatMsgFromMessage(const XmlElement& message) {
  ChatMsg msg;
  msg.msgId = trimmedAttribute(message, "id");
  msg.serverId = trimmedAttribute(message, "server_id");
  msg.from = trimmedAttribute(message, "from");
  msg.toUser = trimmedAttribute(message, "to");
  msg.msgType = trimmedAttribute(message, "msgtype");
  msg.groupId = trimmedAttribute(message, "groupid");
  msg.msgTime = trimmedAttribute(message, "msgTime");
  // Assigned an empty text rather than left alone, so that the optional field holds a value.
  msg.serialNum = std::string();
  msg.number = std::string();
  msg.body = trimmedChildText(message, "body");
  msg.payload = trimmedChildText(message, "payload");
  msg.resv1 = std::string();
  msg.resv2 = std::string();
  msg.resv3 = std::string();
  return msg;
}

namespace {

// Both kinds of received message have the same fields, as texts or as views of texts.
template <class Msg>
MessageStanza messageFrom(const Msg& msg) {
  // Every message received is built here: its ten attributes get their room at once.
  MessageStanza message;
  // Matches the ten attribute setters below; body and payload are children and do not count.
  // Adjust it when an attribute is added.
  message.reserveAttributes(10);
  message.setType("");
  message.setTo(std::string(msg.toUser));
  message.setFrom(std::string(msg.from));
  message.setMsgType(std::string(msg.msgType));
  message.setMsgTime(std::string(msg.msgTime));
  message.setId(std::string(msg.msgId));
  message.setGroupId(std::string(msg.groupId.value_or("")));
  message.setServerId(std::string(msg.serverId.value_or("")));
  message.setNumber(std::string(msg.number.value_or("")));
  message.setSerialNumber(std::string(msg.serialNum.value_or("")));
  message.setBody(std::string(msg.body));
  // A missing and an empty payload both leave the child out, so readers must expect no payload
  // element.
  if (msg.payload && !msg.payload->empty()) message.setPayload(std::string(*msg.payload));
  return message;
}

}  // namespace

MessageStanza messageFromChatMsg(const ChatMsg& msg) { return messageFrom(msg); }

MessageStanza messageFromChatMsg(const ChatMsgView& msg) { return messageFrom(msg); }
