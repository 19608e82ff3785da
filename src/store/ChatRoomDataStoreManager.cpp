/*
 * Keeps chat-room lines as records in the user's database and applies the delivery-status rule to
 * them. Each operation passes a block to store::saveLater or store::saveNow, and the block finds,
 * creates or deletes records through the context it is given. A single line is looked up by its
 * messageuuid, which starts as the msgId it was stored with and is replaced by the server's id, so
 * lookups after that must use the new id. The methods share no state but the stored records.
 */
#include "store/ChatRoomDataStoreManager.h"

#include <vector>

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "db/Context.h"
#include "store/StoreSupport.h"

namespace {

constexpr const char* kRoomMessage = "DSChatRoomMessage";

// The parts of the text between "_" separators, empty parts included ("a__b" has three).
std::vector<std::string> splitAtUnderscore(const std::string& text) {
  // Each pass adds the piece before the next separator, and the pass that finds none adds the rest
  // and returns. There is thus at least one part: "" gives one empty part, "a_" gives "a" and "".
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('_', start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

namespace store {

// With "3" stored, "4" is accepted and "2" refused; with "4" stored even "3" is refused, so a late
// report cannot move a message back.
bool statusMayChange(const base::Json& storedStatus, const std::string& newStatus) {
  if (GameCommon::isEmtity(storedStatus)) return true;
  // When no text comes back, "" stands in; it is neither "3" nor "4", so the new status is
  // accepted.
  const std::string stored = GameCommon::getNewStringWithId(storedStatus).value_or("");
  if (stored != "3" && stored != "4") return true;
  return stored == "3" && newStatus == "4";
}

}  // namespace store

void ChatRoomDataStoreManager::storeChatRoomMessage(const base::Json& message,
                                                    Completion completion) {
  const std::string sender = store::trimmed(message, "sender");
  const std::string msg = store::trimmed(message, "msg");
  const std::string time = store::trimmed(message, "time");
  const std::string msgType = store::trimmed(message, "msgType");
  const std::string payload = store::trimmed(message, "payload");
  const std::string msgId = store::trimmed(message, "msgId");
  const std::string groupId = store::trimmed(message, "groupId");
  const int64_t serialnumber = base::integerValue(store::trimmed(message, "serialnumber"));

  // The block may run after this method has returned, so it holds copies of the texts read above,
  // not references.
  store::saveLater(
      [=](db::Context& context) {
        // A line delivered twice is stored once. A line without an id cannot be told from
        // another id-less line, so it is always stored rather than dropped as a repeat.
        if (!msgId.empty() && context.findFirst(kRoomMessage, store::withMessageId(msgId))) return;
        auto record = context.create(kRoomMessage);
        record->set("fromId", sender);
        record->set("msgBody", msg);
        record->set("msgTime", time);
        record->set("msgType", msgType);
        record->set("payload", payload);
        record->set("messageuuid", msgId);
        record->set("toId", groupId);
        // Room lines are stored as read; the status rule keeps them so.
        record->set("status", "4");
        record->set("audioType", "1");
        record->set("groupId", groupId);
        record->set("receiveTime", GameCommon::getCurrentTime());
        record->set("serialnumber", serialnumber);
        record->set("hideStatus", false);
      },
      std::move(completion));
}

void ChatRoomDataStoreManager::deleteChatList(const std::string& roomId) {
  // An empty id names no room (lines stored without a room would all match it).
  if (roomId.empty()) return;
  // The save ends before this method returns, so the block can refer to roomId without copying it.
  store::saveNow([&roomId](db::Context& context) {
    context.deleteAll(kRoomMessage, store::same("groupId", roomId));
  });
}

void ChatRoomDataStoreManager::refreshChatRoomMessageStatusWithId(const std::string& msgId,
                                                                  const std::string& status) {
  if (msgId.empty()) return;
  store::saveNow([&](db::Context& context) {
    auto record = context.findFirst(kRoomMessage, store::withMessageId(msgId));
    if (record && store::statusMayChange(record->value("status"), status))
      record->set("status", status);
  });
}

void ChatRoomDataStoreManager::changeChatRoomPayloadMessage(const std::string& msgId,
                                                            const std::string& payload) {
  store::saveLater([msgId, payload](db::Context& context) {
    if (auto record = context.findFirst(kRoomMessage, store::withMessageId(msgId)))
      record->set("payload", payload);
  });
}

void ChatRoomDataStoreManager::updateChatRoomMessageIdWithId(const std::string& msgId,
                                                             const std::string& serverId) {
  if (GameCommon::isEmtity(msgId)) return;
  store::saveNow([&](db::Context& context) {
    auto record = context.findFirst(kRoomMessage, store::withMessageId(msgId));
    if (!record) return;
    // Id and serial number change in the same save, so the record never keeps the new id with the
    // old number.
    record->set("messageuuid", serverId);
    record->set("serialnumber", base::integerValue(subMsgNumber(serverId)));
  });
}

std::string ChatRoomDataStoreManager::subMsgNumber(const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return "0";
  const auto parts = splitAtUnderscore(msgId);
  // "room_7_1024" gives "1024", while "room_7" has only two parts and gives "0".
  return parts.size() > 2 ? parts[2] : "0";
}
