// The local copies of the user's own messages and of the lines the app writes on the user's side
// of a chat: a new message record each time, and mostly the conversation row it becomes the
// newest line of.

#include <cstdint>

#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/ReceivedMessageWriter.h"
#include "store/StoreSupport.h"

namespace {


// The serial number an own group message starts with until the server's id replaces it.
constexpr int64_t kSerialAfterNegative = 10000000;

// The fields of an own message, read once from the caller's dictionary: trimmed for the chat
// screen's one-to-one stores, as passed for the others.
struct OwnMessage {
  std::string msg;
  std::string sender;
  std::string receiver;
  std::string time;
  std::string msgType;
  std::string messageuuid;
  std::string status;
  std::string payload;
  std::string groupId;
  std::string teamPosition;

  static OwnMessage read(const base::Json& message, bool trim) {
    auto field = [&message, trim](const char* key) {
      return trim ? store::trimmed(message, key) : store::text(message, key);
    };
    return {field("msg"),     field("sender"),      field("receiver"), field("time"),
            field("msgType"), field("messageuuid"), field("status"),   field("payload"),
            field("groupId"), field("teamPosition")};
  }

  double sendTime() const { return store::messageDate(time); }
};

db::Predicate groupChatRow(const std::string& groupId) {
  return store::same("groupId", groupId) && store::same("msgType", "groupchat") &&
         store::same("sayHiType", "1");
}

// A new one-to-one or group record of an own message, with the fields both kinds share.
db::RecordPtr addMessageRecord(db::Context& context, const char* entity, const OwnMessage& message,
                               const std::string& status) {
  auto record = context.create(entity);
  record->set("sender", message.sender);
  record->set("senderNickname", "");
  record->set("msgContent", message.msg);
  record->set("senTime", message.sendTime());
  record->set("receiver", message.receiver);
  record->set("msgType", message.msgType);
  record->set("payload", message.payload);
  record->set("messageuuid", message.messageuuid);
  record->set("status", status);
  record->set("receiveTime", store::messageReceiveTime());
  return record;
}

void addCommonRecord(db::Context& context, const OwnMessage& message, const std::string& status) {
  addMessageRecord(context, store::kCommonMsgs, message, status);
}

// The serial number of the group's newest stored message (the highest one); 0 when the group has
// no message with a serial number.
int64_t highestSerialNumber(db::Context& context, const std::string& groupId) {
  const auto newest =
      context.findFirst(store::kGroupMsgs, store::same("groupId", groupId), {{"serialnumber", false}});
  if (!newest) return 0;
  const base::Json serial = newest->value("serialnumber");
  return serial.is_number() ? serial.get<int64_t>() : 0;
}

// The group row and record of an own group message on its way to the server.
void storeOwnGroupMessage(db::Context& context, const OwnMessage& message, bool writeRow,
                          bool isTeamInvitation) {
  if (writeRow) {
    const std::string myUserId =
        base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
    auto row = store::findOrCreate(context, store::kThumbMsgs, groupChatRow(message.groupId));
    row->set("sender", myUserId);
    row->set("senderNickname", "");
    row->set("msgContent", message.msg);
    row->set("sendTime", message.sendTime());
    row->set("senderType", "groupmsg");
    row->set("msgType", message.msgType);
    row->set("senderimg", "");
    row->set("sayHiType", "1");
    row->set("unRead", "0");
    row->set("messageuuid", message.messageuuid);
    row->set("status", "2");
    row->set("groupId", message.groupId);
    row->set("payLoad", message.payload);
    row->set("receiveTime", store::receiveTimeNow());
  }

  int64_t serial = highestSerialNumber(context, message.groupId);
  // A negative serial number means the group's numbering is unknown; a chat message then sorts
  // above every real one until the receipt brings its number. A team invitation keeps it.
  if (serial < 0 && !isTeamInvitation) serial = kSerialAfterNegative;

  auto record = addMessageRecord(context, store::kGroupMsgs, message, message.status);
  record->set("groupId", message.groupId);
  record->set("teamPosition", message.teamPosition);
  record->set("serialnumber", serial);
  if (isTeamInvitation) record->set("hideStatus", false);
}

}  // namespace

// ---- One-to-one ----

void DataStoreManager::storeMyMessage(const base::Json& message) {
  const OwnMessage own = OwnMessage::read(message, true);
  // The conversation row and the record go through the writer's own statements, in one commit.
  const ReceivedMessageWriter::OwnMessage typed{own.msg,     own.sender,      own.receiver,
                                                own.msgType, own.payload,     own.messageuuid,
                                                own.status,  own.groupId,     own.sendTime()};
  store::saveNow([&typed](db::Context& context) {
    ReceivedMessageWriter writer(context);
    writer.saveOwnOneToOne(typed);
  });
}

void DataStoreManager::storeMyMessage2(const base::Json& message) {
  const OwnMessage own = OwnMessage::read(message, true);
  store::saveNow([&own](db::Context& context) { addCommonRecord(context, own, own.status); });
}

void DataStoreManager::storeMyPayloadmsg(const base::Json& message) {
  // Committed before it returns: the card is handed to the connection right after, and its
  // receipt must find the record to mark.
  const OwnMessage own = OwnMessage::read(message, false);
  store::saveNow([&own](db::Context& context) {
    auto row = store::findOrCreate(
        context, store::kThumbMsgs,
        store::same("sender", own.receiver) && store::same("msgType", own.msgType));
    row->set("sender", own.receiver);
    row->set("senderNickname", "");
    row->set("msgContent", own.msg);
    row->set("sendTime", own.sendTime());
    row->set("senderType", "commonUser");
    row->set("msgType", own.msgType);
    row->set("senderimg", "");
    row->set("sayHiType", "1");
    // A shared card leaves the count as it was (written back as a plain number).
    row->set("unRead", std::to_string(store::unreadCount(row->text("unRead"))));
    row->set("messageuuid", own.messageuuid);
    row->set("status", "2");
    row->set("receiveTime", store::receiveTimeNow());

    addCommonRecord(context, own, "2");
  });
}

// ---- Groups ----

void DataStoreManager::storeMyGroupThumbMessage(const base::Json& message,
                                                bool needSaveThumbMessage) {
  // Committed before it returns, as the one-to-one store is: the message is sent right after,
  // and a sender killed once the frame left keeps his copy.
  const OwnMessage own = OwnMessage::read(message, false);
  store::saveNow([&own, needSaveThumbMessage](db::Context& context) {
    storeOwnGroupMessage(context, own, needSaveThumbMessage, false);
  });
}

void DataStoreManager::storeMyGroupThumbMessageNow(const base::Json& message,
                                                   bool needSaveThumbMessage) {
  storeMyGroupThumbMessage(message, needSaveThumbMessage);
}

void DataStoreManager::storeTeamInviteInGroupMessage(const base::Json& message) {
  // Committed before it returns: the invitation is sent right after.
  const OwnMessage own = OwnMessage::read(message, false);
  store::saveNow([&own](db::Context& context) { storeOwnGroupMessage(context, own, true, true); });
}

void DataStoreManager::storeMyGroupMessage(const base::Json& message, Completion completion,
                                           bool needSaveThumbMessage) {
  store::saveLater(
      [own = OwnMessage::read(message, false), needSaveThumbMessage](db::Context& context) {
        if (needSaveThumbMessage) {
          auto row = store::findOrCreate(context, store::kThumbMsgs, groupChatRow(own.groupId));
          row->set("sender", own.sender);
          row->set("senderNickname", "");
          row->set("msgContent", own.msg);
          row->set("groupId", own.groupId);
          row->set("sendTime", own.sendTime());
          row->set("senderType", "groupmsg");
          // A notice line the app writes itself counts as unread, unlike the user's own message.
          store::addUnread(*row);
          row->set("msgType", "groupchat");
          row->set("messageuuid", own.messageuuid);
          row->set("status", "1");
          row->set("sayHiType", "1");
          row->set("payLoad", own.payload);
          row->set("receiveTime", store::receiveTimeNow());
        }

        auto record = context.create(store::kGroupMsgs);
        record->set("sender", own.sender);
        record->set("senderNickname", "");
        record->set("msgContent", own.msg);
        record->set("senTime", own.sendTime());
        record->set("receiver", own.receiver);
        record->set("msgType", own.msgType);
        record->set("payload", own.payload);
        record->set("messageuuid", own.messageuuid);
        record->set("status", own.status);
        record->set("receiveTime", store::messageReceiveTime());
        record->set("groupId", own.groupId);
      },
      std::move(completion));
}
