#include "chat/transport/ChatMessageMapping.h"

#include "app/GameCommon.h"

namespace {

std::string trimmedAttribute(const XmlElement& element, std::string_view name) {
  const std::string* value = element.findAttribute(name);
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
  msg.serialNum = std::string();
  msg.number = std::string();
  msg.body = trimmedChildText(message, "body");
  msg.payload = trimmedChildText(message, "payload");
  msg.resv1 = std::string();
  msg.resv2 = std::string();
  msg.resv3 = std::string();
  return msg;
}

MessageStanza messageFromChatMsg(const ChatMsg& msg) {
  MessageStanza message;
  message.setType("");
  message.setTo(msg.toUser);
  message.setFrom(msg.from);
  message.setMsgType(msg.msgType);
  message.setMsgTime(msg.msgTime);
  message.setId(msg.msgId);
  message.setGroupId(msg.groupId.value_or(""));
  message.setServerId(msg.serverId.value_or(""));
  message.setNumber(msg.number.value_or(""));
  message.setSerialNumber(msg.serialNum.value_or(""));
  message.setBody(msg.body);
  const std::string payload = msg.payload.value_or("");
  if (!payload.empty()) message.setPayload(payload);
  return message;
}
