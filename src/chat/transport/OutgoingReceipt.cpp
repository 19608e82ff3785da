#include "chat/transport/OutgoingReceipt.h"

#include "app/GameCommon.h"
#include "chat/transport/MessageService.h"
#include "chat/transport/MessageStanza.h"

namespace {

constexpr const char* kReceiptType = "msgStatus";
constexpr const char* kReceiptFileType = "text";
constexpr const char* kReceiptElementType = "normal";

}  // namespace

MessageStanza OutgoingReceipt::element() const {
  // The builders do not carry the time they are given.
  if (groupId) {
    return MessageService::createGroupMes({}, body, id, from, to, kReceiptFileType, kReceiptType,
                                          kReceiptElementType, *groupId);
  }
  return MessageService::createMes({}, body, id, from, to, kReceiptFileType, kReceiptType,
                                   kReceiptElementType);
}

ChatMsg OutgoingReceipt::chatMsg() const {
  // Each text trimmed as the element's attributes and children are; what the element has not
  // (a server id, a time, a payload) goes out as the empty text.
  auto trimmed = [](const std::string& text) { return GameCommon::getNewStringWithId(text); };
  ChatMsg msg;
  msg.msgId = trimmed(id);
  msg.serverId = std::string();
  msg.from = trimmed(from);
  msg.toUser = trimmed(to);
  msg.msgType = kReceiptType;
  msg.groupId = groupId ? trimmed(*groupId) : std::string();
  msg.msgTime = std::string();
  msg.serialNum = std::string();
  msg.number = std::string();
  msg.body = trimmed(body);
  msg.payload = std::string();
  msg.resv1 = std::string();
  msg.resv2 = std::string();
  msg.resv3 = std::string();
  return msg;
}
