#include "chat/transport/OutgoingReceipt.h"

#include <array>
#include <string_view>

#include "app/GameCommon.h"
#include "base/Text.h"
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

namespace {

// The text as trimming leaves it: the text itself when it is sound UTF-8 that neither begins nor
// ends with white space (an ASCII byte that is no white space at each end tells that), else its
// trimmed copy, kept in `room`.
std::string_view trimmedView(const std::string& text, std::string& room) {
  auto plain = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7F;
  };
  if (text.empty() || (plain(text.front()) && plain(text.back()) && base::isValidUtf8(text)))
    return text;
  room = GameCommon::getNewStringWithId(text);
  return room;
}

}  // namespace

std::string OutgoingReceipt::frame() const {
  std::array<std::string, 5> room;
  ChatMsgView msg;
  msg.msgId = trimmedView(id, room[0]);
  msg.serverId = std::string_view();
  msg.from = trimmedView(from, room[1]);
  msg.toUser = trimmedView(to, room[2]);
  msg.msgType = kReceiptType;
  msg.groupId = groupId ? trimmedView(*groupId, room[3]) : std::string_view();
  msg.msgTime = std::string_view();
  msg.serialNum = std::string_view();
  msg.number = std::string_view();
  msg.body = trimmedView(body, room[4]);
  msg.payload = std::string_view();
  msg.resv1 = std::string_view();
  msg.resv2 = std::string_view();
  msg.resv3 = std::string_view();
  return encodeChatFrame(msg);
}
