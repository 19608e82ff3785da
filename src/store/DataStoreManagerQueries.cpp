// The read side of the message store (history pages, the conversation list, group message ids)
// and the later changes to stored messages: delivery status, the server's id, and the
// conversation row after a message was deleted.

#include <algorithm>
#include <array>
#include <string_view>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "db/Context.h"
#include "db/Row.h"
#include "store/ChatRoomDataStoreManager.h"
#include "store/ConversationRow.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "store/UserDirectory.h"

namespace {


// Receipts are about what the user sent. The receipt the program sends for a received message
// carries that message's id, so the server's receipt of it names a received message, which must
// keep its id (repeats are found by it) and its status.
bool isReceived(const db::RecordPtr& record) {
  if (!record) return false;
  const std::string sender = record->text("sender");
  return !sender.empty() && sender != "you";
}

// The stored text of a field, or `fallback` when the field is unset or empty.
std::string textOr(const db::Record& record, std::string_view field, const char* fallback) {
  std::string value = record.text(field);
  return value.empty() ? std::string(fallback) : value;
}

// The stored value of a number field as it is kept, or "" when unset.
base::Json numberOrEmpty(const db::Record& record, std::string_view field) {
  base::Json value = record.value(field);
  return value.is_null() ? base::Json("") : value;
}

// A dictionary filled key by key, moving each value in: pages and the conversation list build
// thousands of these, and an initializer list would copy every value once more.
class Dictionary {
 public:
  // Keys put in ascending order go in at the end without a search.
  void put(const char* key, base::Json value) {
    fields_.emplace_hint(fields_.end(), key, std::move(value));
  }
  base::Json take() { return base::Json(std::move(fields_)); }

 private:
  base::Json::object_t fields_;
};

// The fields of a one-to-one message's dictionary in the order of its keys (see Dictionary::put):
// the key, the attribute it is read from, whether that is a date handed on as a time text, and
// the text an empty value reads as.
struct NormalMsgField {
  const char* key;
  const char* attribute;
  bool date;
  const char* fallback;
};
constexpr NormalMsgField kNormalMsgFields[] = {
    {"audioType", "audioType", false, "0"}, {"messageuuid", "messageuuid", false, ""},
    {"msg", "msgContent", false, ""},       {"msgType", "msgType", false, ""},
    {"payload", "payload", false, ""},      {"sender", "sender", false, ""},
    {"status", "status", false, ""},        {"time", "senTime", true, ""}};
constexpr size_t kNormalMsgFieldCount = std::size(kNormalMsgFields);

// Whether the fields' keys ascend, each after the one before: the order of a dictionary's keys.
template <class Field, size_t N>
constexpr bool keysAscend(const Field (&fields)[N]) {
  for (size_t i = 1; i < N; ++i) {
    if (!(std::string_view(fields[i - 1].key) < std::string_view(fields[i].key))) return false;
  }
  return true;
}
static_assert(keysAscend(kNormalMsgFields), "the fields fill the dictionary in the order of its keys");

// A one-to-one message's dictionary with every key and no values, in the order of
// kNormalMsgFields: a dictionary is made as a copy of it and then filled in the order of its keys,
// since a page makes one per message, and copying the keys' tree costs less than inserting each key
// into a new one.
base::Json::object_t normalMsgKeys() {
  static const base::Json::object_t keys = [] {
    base::Json::object_t made;
    for (const NormalMsgField& field : kNormalMsgFields) made.emplace(field.key, nullptr);
    return made;
  }();
  return keys;
}

// The dictionary of a one-to-one message; `read(field)` gives a field's text.
template <class Read>
base::Json normalMsgDictionary(Read&& read) {
  base::Json::object_t message = normalMsgKeys();
  auto slot = message.begin();
  for (const NormalMsgField& field : kNormalMsgFields) (slot++)->second = read(field);
  return base::Json(std::move(message));
}

// Descending sort descriptors, one per key.
std::vector<db::SortDescriptor> descending(const std::vector<std::string>& keys) {
  std::vector<db::SortDescriptor> sort;
  for (const auto& key : keys) sort.push_back({key, false});
  return sort;
}

const std::vector<std::string>& serialThenTime() {
  static const std::vector<std::string> keys = {"serialnumber", "senTime"};
  return keys;
}

// A group's messages by group id or by receiver, as the chat screen stores both.
db::Predicate ofGroup(const std::string& groupId, bool ignoreCase) {
  return db::Predicate::equals("groupId", groupId, ignoreCase) ||
         db::Predicate::equals("receiver", groupId, ignoreCase);
}

// The one-to-one conversation rows of a partner. Group rows also carry a user id as sender (the
// last message's author) and so does the channel about-me row, so a partner's rows are told
// apart by their family as well.

// A newest-first page, whose ties come in the order they were made, with each run of ties turned
// round: read backwards it is oldest first with ties still in the order made (the pictures of one
// choice are stored in one instant and keep the order they were picked in).
std::vector<db::RecordPtr> tiesTurned(std::vector<db::RecordPtr> records, const db::FetchRequest& request) {
  const auto same = [&request](const db::Record& a, const db::Record& b) {
    return std::all_of(request.sort.begin(), request.sort.end(),
                       [&](const db::SortDescriptor& key) { return a.value(key.attribute) == b.value(key.attribute); });
  };
  for (size_t begin = 0; begin < records.size();) {
    size_t end = begin + 1;
    while (end < records.size() && same(*records[begin], *records[end])) ++end;
    std::reverse(records.begin() + static_cast<std::ptrdiff_t>(begin), records.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  return records;
}

base::Json groupPage(const db::FetchRequest& request) {
  return DataStoreManager::groupMsgsArray(tiesTurned(store::findAll(request), request));
}

void applyStatus(const db::RecordPtr& record, const std::string& status) {
  if (record && store::statusMayChange(record->value("status"), status))
    record->set("status", status);
}

// The records a receipt of a sent message changes, looked up once per save: the one-to-one
// message of that id, else the group message (a chat-room message when neither is found).
struct SentMessage {
  db::RecordPtr message;
  db::RecordPtr groupMessage;

  SentMessage(db::Context& context, const std::string& msgId)
      : message(context.findFirst(store::kCommonMsgs, store::withMessageId(msgId))),
        groupMessage(message ? nullptr
                             : context.findFirst(store::kGroupMsgs, store::withMessageId(msgId))) {}

  bool received() const { return isReceived(message) || isReceived(groupMessage); }

  void takeStatus(const std::string& msgId, const std::string& status) const {
    if (message) {
      applyStatus(message, status);
    } else if (groupMessage) {
      applyStatus(groupMessage, status);
    } else {
      // Joins the enclosing save: same thread, same context.
      ChatRoomDataStoreManager::refreshChatRoomMessageStatusWithId(msgId, status);
    }
  }

  void takeServerId(const std::string& msgId, const std::string& serverId,
                    const std::string& serial) const {
    if (message) {
      message->set("messageuuid", serverId);
    } else if (groupMessage) {
      groupMessage->set("messageuuid", serverId);
      groupMessage->set("serialnumber", base::integerValue(serial));
    } else {
      ChatRoomDataStoreManager::updateChatRoomMessageIdWithId(msgId, serverId);
    }
  }
};

// The conversation row that shows the message, once its record has taken the receipt.
void rowTakesServerId(const db::RecordPtr& row, const std::string& serverId,
                      const std::string& serial) {
  if (!row) return;
  row->set("messageuuid", serverId);
  row->set("serialnumber", serial);
}

}  // namespace

// ---- Dictionaries ----

base::Json DataStoreManager::normalMsg(const db::Record& record) {
  return normalMsgDictionary([&record](const NormalMsgField& field) -> std::string {
    std::string text = field.date ? store::messageTimeText(record, field.attribute) : record.text(field.attribute);
    if (text.empty()) return field.fallback;
    return text;
  });
}

base::Json DataStoreManager::groupMsg(const db::Record& record) {
  const base::Json sendTime = record.value("senTime");
  Dictionary message;
  message.put("sender", record.text("sender"));
  message.put("msg", record.text("msgContent"));
  message.put("time", getMsgTimeStr(sendTime.is_number() ? std::optional(sendTime.get<double>())
                                                         : std::nullopt));
  message.put("msgType", record.text("msgType"));
  message.put("payload", record.text("payload"));
  message.put("messageuuid", record.text("messageuuid"));
  message.put("status", record.text("status"));
  message.put("audioType", textOr(record, "audioType", "0"));
  message.put("teamPosition", record.text("teamPosition"));
  message.put("serialnumber", numberOrEmpty(record, "serialnumber"));
  message.put("receiveTime", record.text("receiveTime"));
  message.put("hideStatus", numberOrEmpty(record, "hideStatus"));
  return message.take();
}

namespace {

// The fields of a conversation row's dictionary, in the order of its keys (see Dictionary::put):
// the key, the attribute it is read from, and whether that is a date handed on as a time text.
struct ThumbField {
  const char* key;
  const char* attribute;
  bool date;
};
constexpr ThumbField kThumbFields[] = {
    {"groupId", "groupId", false},         {"messageuuid", "messageuuid", false},
    {"msgContent", "msgContent", false},   {"msgType", "msgType", false},
    {"payload", "payLoad", false},         {"receiveTime", "receiveTime", false},
    {"sayHiType", "sayHiType", false},     {"sendTime", "sendTime", true},
    {"senderId", "sender", false},         {"senderNickname", "senderNickname", false},
    {"senderType", "senderType", false},   {"status", "status", false},
    {"unRead", "unRead", false}};
constexpr size_t kThumbFieldCount = std::size(kThumbFields);

// The dictionary of a conversation row; `read(field)` gives a field's value.
template <class Read>
base::Json thumbDictionary(Read&& read) {
  Dictionary row;
  for (const ThumbField& field : kThumbFields) row.put(field.key, read(field));
  return row.take();
}

// Reads the conversation rows of a list in place into typed rows, each field by the position
// found for it on the first row (the same for every row of the read), so a list of thousands of
// rows looks up no field by name per row and makes no dictionary.
class ThumbRowReader {
 public:
  ConversationRow typed(const db::Row& row) {
    if (!positioned_) {
      for (size_t i = 0; i < kThumbFieldCount; ++i) {
        positions_[i] = row.position(kThumbFields[i].attribute);
        members_[i] = ConversationRow::memberOf(kThumbFields[i].key);
      }
      positioned_ = true;
    }
    ConversationRow typed;
    for (size_t i = 0; i < kThumbFieldCount; ++i) {
      const std::optional<size_t> position = positions_[i];
      if (!position) continue;
      typed.*members_[i] = kThumbFields[i].date ? store::messageTimeText(row.valueAt(*position)) : row.textAt(*position);
    }
    return typed;
  }

 private:
  bool positioned_ = false;
  std::optional<size_t> positions_[kThumbFieldCount];
  ConversationRow::Member members_[kThumbFieldCount] = {};
};

}  // namespace

base::Json DataStoreManager::queryDSThumbMessage(const db::Record& record) {
  return thumbDictionary([&record](const ThumbField& field) -> base::Json {
    if (field.date) return store::messageTimeText(record, field.attribute);
    return record.text(field.attribute);
  });
}

base::Json DataStoreManager::groupMsgsArray(const std::vector<db::RecordPtr>& records) {
  base::Json messages = base::Json::array();
  messages.get_ref<base::Json::array_t&>().reserve(records.size());
  for (auto it = records.rbegin(); it != records.rend(); ++it) messages.push_back(groupMsg(**it));
  return messages;
}

std::string DataStoreManager::getMsgTimeStr(std::optional<double> date) {
  return base::formatFixed6(date.value_or(base::now()));
}

// ---- History pages ----

base::Json DataStoreManager::qureyCommonMessagesWithUserID(const std::string& userId,
                                                           int64_t fetchOffset,
                                                           int64_t pageSize) {
  db::FetchRequest request;
  request.entity = store::kCommonMsgs;
  request.predicate = store::same("sender", userId) || store::same("receiver", userId);
  // Millisecond texts of one length, so the text order is the time order.
  request.sort = {{"receiveTime", false}};
  request.offset = std::max<int64_t>(fetchOffset, 0);
  request.limit = std::max<int64_t>(pageSize, 0);
  // Read in place, only the columns the page shows and the sort key: a page makes no records.
  request.properties.reserve(kNormalMsgFieldCount + 1);
  request.properties.emplace_back("receiveTime");
  for (const NormalMsgField& field : kNormalMsgFields) request.properties.emplace_back(field.attribute);
  // Read newest first into the page itself, each message's sort key kept beside it for the ties.
  base::Json messages = base::Json::array();
  auto& page = messages.get_ref<base::Json::array_t&>();
  page.reserve(static_cast<size_t>(std::min<int64_t>(request.limit, 256)));
  std::vector<std::string> keys;
  keys.reserve(page.capacity());
  std::optional<size_t> keyPosition;
  std::array<std::optional<size_t>, kNormalMsgFieldCount> positions{};
  // The texts of numbers are made here, and each field's value is made straight from the text
  // the row holds: no string is made and then moved into the value.
  std::string scratch;
  store::forEach(request, [&](const db::Row& row) {
    if (page.empty()) {
      keyPosition = row.position("receiveTime");
      for (size_t i = 0; i < kNormalMsgFieldCount; ++i) positions[i] = row.position(kNormalMsgFields[i].attribute);
    }
    base::Json::object_t message = normalMsgKeys();
    auto slot = message.begin();
    for (size_t i = 0; i < kNormalMsgFieldCount; ++i, ++slot) {
      const NormalMsgField& field = kNormalMsgFields[i];
      const std::optional<size_t> position = positions[i];
      if (position && field.date) {
        if (const std::optional<double> date = row.numberAt(*position)) {
          slot->second = base::formatFixed6(*date);
          continue;
        }
      }
      std::string_view text;
      if (position && !field.date) text = row.textViewAt(*position, scratch);
      slot->second = text.empty() ? std::string_view(field.fallback) : text;
    }
    page.emplace_back(std::move(message));
    keys.emplace_back(keyPosition ? row.textViewAt(*keyPosition, scratch) : std::string_view());
  });
  // Handed back oldest first, each run of ties in the order read, as tiesTurned leaves a page
  // read backwards: the whole page turned round, then each run of ties turned back.
  std::reverse(page.begin(), page.end());
  std::reverse(keys.begin(), keys.end());
  for (size_t begin = 0; begin < page.size();) {
    size_t end = begin + 1;
    while (end < page.size() && keys[end] == keys[begin]) ++end;
    std::reverse(page.begin() + static_cast<std::ptrdiff_t>(begin), page.begin() + static_cast<std::ptrdiff_t>(end));
    begin = end;
  }
  return messages;
}

base::Json DataStoreManager::qureyGroupMessagesGroupID(const std::string& groupId,
                                                       int64_t fetchOffset, int64_t pageSize,
                                                       const std::vector<std::string>& sortKeys) {
  db::FetchRequest request;
  request.entity = store::kGroupMsgs;
  request.predicate = ofGroup(groupId, true);
  request.sort = descending(sortKeys);
  request.offset = std::max<int64_t>(fetchOffset, 0);
  request.limit = std::max<int64_t>(pageSize, 0);
  return groupPage(request);
}

base::Json DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(
    const std::string& groupId, int64_t fetchOffset, int64_t pageSize) {
  return qureyGroupMessagesGroupID(groupId, fetchOffset, pageSize, serialThenTime());
}

base::Json DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber(
    const std::string& groupId, int64_t startserialnumber, int64_t endserialnumber) {
  db::FetchRequest request;
  request.entity = store::kGroupMsgs;
  request.predicate = ofGroup(groupId, false) &&
                      db::Predicate::less("serialnumber", startserialnumber) &&
                      db::Predicate::greaterOrEqual("serialnumber", endserialnumber);
  request.sort = descending(serialThenTime());
  return groupPage(request);
}

base::Json DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime(
    const std::string& groupId, int64_t serialnumber, int64_t pageSize, int64_t receiveTime) {
  db::FetchRequest request;
  request.entity = store::kGroupMsgs;
  // Below the oldest row shown: every line numbered before it, and of the lines that share its
  // number (the system lines and own messages stored under the group's newest number) those
  // written before it, the time number read as seconds, as stored message times are. A line
  // numbered before it is taken whatever its time: the lines of a burst share their second.
  // Written with the bound on the number outside the choice, so that the page is read from the
  // group's index below that number rather than from the group's newest line down.
  request.predicate = ofGroup(groupId, false) &&
                      db::Predicate::lessOrEqual("serialnumber", serialnumber) &&
                      (db::Predicate::less("serialnumber", serialnumber) ||
                       db::Predicate::less("senTime", static_cast<double>(receiveTime)));
  request.sort = descending(serialThenTime());
  request.limit = std::max<int64_t>(pageSize, 0);
  return groupPage(request);
}

base::Json DataStoreManager::qThumbMessagesWithGroupId(const std::string& groupId) {
  auto newest = store::findFirst(store::kGroupMsgs, store::same("groupId", groupId), {{"receiveTime", false}});
  return newest ? groupMsg(*newest) : base::Json(nullptr);
}

// ---- Group message ids ----

std::string DataStoreManager::getMsgId(const std::string& groupId,
                                       const std::string& serialnumber) {
  auto found = store::findFirst(store::kGroupMsgs, store::same("groupId", groupId) &&
                                            store::same("msgType", "groupchat") &&
                                            db::Predicate::equals("serialnumber", serialnumber));
  if (found) {
    const std::string stored = found->text("messageuuid");
    if (!GameCommon::isEmtity(stored) && stored.find('_') != std::string::npos) return stored;
  }
  return "mygroup_" + groupId + "_" + serialnumber;
}

std::string DataStoreManager::subMsgNumber(const std::string& msgId) {
  return ChatRoomDataStoreManager::subMsgNumber(msgId);
}

// ---- Conversation list ----

std::vector<ConversationRow> DataStoreManager::conversationRows(const std::string& sayHiType) {
  // Read in place: a list of thousands of rows makes no records on the way.
  std::vector<ConversationRow> rows;
  ThumbRowReader reader;
  // Rows of one time keep one order whatever order they were written in.
  db::FetchRequest list{store::kThumbMsgs, store::same("sayHiType", sayHiType),
                        {{"receiveTime", false}, {"msgType", true}, {"sender", true}, {"groupId", true}}};
  for (const ThumbField& field : kThumbFields) list.properties.emplace_back(field.attribute);
  store::forEach(list, [&rows, &reader](const db::Row& row) { rows.push_back(reader.typed(row)); });
  return rows;
}

base::Json DataStoreManager::qAllThumbMessagesWithType(const std::string& sayHiType) {
  base::Json rows = base::Json::array();
  for (const ConversationRow& row : conversationRows(sayHiType)) rows.push_back(row.dictionary());
  return rows;
}

base::Json DataStoreManager::qureyAllThumbMessagesWithType(const std::string& sayHiType) {
  return qAllThumbMessagesWithType(sayHiType);
}

base::Json DataStoreManager::qSayHiMsg(const std::string& sayHiType) {
  auto newest =
      store::findFirst(store::kThumbMsgs, store::same("sayHiType", sayHiType), {{"receiveTime", false}});
  return newest ? queryDSThumbMessage(*newest) : base::Json(nullptr);
}

// ---- Status and ids ----

bool DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(const std::string& msgId,
                                                                      const std::string& status) {
  // Without a database there is nothing to keep: nothing fails.
  if (GameCommon::isEmtity(msgId) || !store::current()) return true;
  std::string failure;
  store::saveNow([&](db::Context& context) {
    const SentMessage sent(context, msgId);
    if (sent.received()) return;
    sent.takeStatus(msgId, status);
    applyStatus(context.findFirst(store::kThumbMsgs, store::withMessageId(msgId)), status);
  }, &failure);
  return failure.empty();
}

bool DataStoreManager::refreshNormalMessageOrGroupMessageStatusAndIdWithId(
    const std::string& msgId, const std::string& status, const std::string& serverId) {
  if (GameCommon::isEmtity(msgId) || !store::current()) return true;
  if (serverId.empty()) return refreshNormalMessageOrGroupMessageStatusWithId(msgId, status);
  const std::string serial = subMsgNumber(serverId);
  std::string failure;
  store::saveNow([&](db::Context& context) {
    const SentMessage sent(context, msgId);
    if (sent.received()) return;
    sent.takeStatus(msgId, status);
    sent.takeServerId(msgId, serverId, serial);
    auto row = context.findFirst(store::kThumbMsgs, store::withMessageId(msgId));
    applyStatus(row, status);
    rowTakesServerId(row, serverId, serial);
  }, &failure);
  return failure.empty();
}

void DataStoreManager::refreshMessageStatusWithId(const std::string& msgId,
                                                  const std::string& status) {
  if (GameCommon::isEmtity(msgId)) return;
  store::saveNow([&](db::Context& context) {
    applyStatus(context.findFirst(store::kCommonMsgs, store::withMessageId(msgId)), status);
    applyStatus(context.findFirst(store::kThumbMsgs, store::withMessageId(msgId)), status);
  });
}

bool DataStoreManager::refreshMessageStatusWithIdSentTo(const std::string& msgId,
                                                        const std::string& receiver,
                                                        const std::string& status,
                                                        bool* failed) {
  if (failed) *failed = false;
  if (GameCommon::isEmtity(msgId) || GameCommon::isEmtity(receiver)) return false;
  bool found = false;
  std::string failure;
  store::saveNow([&](db::Context& context) {
    auto message = context.findFirst(
        store::kCommonMsgs, store::withMessageId(msgId) && store::same("receiver", receiver));
    if (!message || isReceived(message)) return;
    found = true;
    applyStatus(message, status);
    applyStatus(context.findFirst(store::kThumbMsgs, store::withMessageId(msgId) &&
                                                         store::same("sender", receiver)),
                status);
  }, &failure);
  // Without a database nothing was there to change: no failure.
  if (failed) *failed = !failure.empty() && store::current();
  return found && failure.empty();
}

void DataStoreManager::refreshGroupMessageStatusWithId(const std::string& msgId,
                                                       const std::string& status) {
  if (GameCommon::isEmtity(msgId)) return;
  store::saveNow([&](db::Context& context) {
    applyStatus(context.findFirst(store::kGroupMsgs, store::withMessageId(msgId)), status);
    applyStatus(context.findFirst(store::kThumbMsgs, store::withMessageId(msgId)), status);
  });
}

void DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId(const std::string& msgId,
                                                                  const std::string& serverId) {
  if (GameCommon::isEmtity(msgId)) return;
  const std::string serial = subMsgNumber(serverId);
  store::saveNow([&](db::Context& context) {
    const SentMessage sent(context, msgId);
    if (sent.received()) return;
    sent.takeServerId(msgId, serverId, serial);
    rowTakesServerId(context.findFirst(store::kThumbMsgs, store::withMessageId(msgId)), serverId,
                     serial);
  });
}

// ---- Rows after a deleted message ----

namespace {

// When the stored message of that id was received: a conversation row that shows it again after
// a newer one was deleted takes its place in the list back. Null when none is stored.
base::Json receiveTimeOf(db::Context& context, const char* entity, const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return nullptr;
  auto record = context.findFirst(entity, store::withMessageId(msgId));
  if (!record) return nullptr;
  base::Json value = record->value("receiveTime");
  return value.is_string() && !value.get<std::string>().empty() ? value : base::Json(nullptr);
}

}  // namespace

void DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(const base::Json& message,
                                                            const std::string& userId,
                                                            bool ifDel) {
  const std::string msg = store::text(message, "msg");
  const double sendTime = store::messageDate(store::text(message, "time"));
  const std::string lastId = store::text(message, "messageuuid");
  store::saveLater([=](db::Context& context) {
    // Only the partner's own rows: a group row whose last author is the partner stays. The chat
    // shows the partner's messages of every type together, so each of his rows showed the
    // deleted line: with no message left every row goes, otherwise every row takes the new last
    // message.
    if (ifDel) {
      context.deleteAll(store::kThumbMsgs, store::oneToOneRowsOf(userId));
      return;
    }
    db::FetchRequest request;
    request.entity = store::kThumbMsgs;
    request.predicate = store::oneToOneRowsOf(userId);
    const base::Json receiveTime = receiveTimeOf(context, store::kCommonMsgs, lastId);
    for (const auto& row : context.findAll(request)) {
      row->set("msgContent", msg);
      row->set("sendTime", sendTime);
      if (!receiveTime.is_null()) row->set("receiveTime", receiveTime);
    }
  });
}

void DataStoreManager::refreshGroupThumbMsgsAfterDeleteCommonMsg(const base::Json& message,
                                                                 const std::string& groupId,
                                                                 bool ifDel) {
  if (ifDel) {
    store::saveLater([groupId](db::Context& context) {
      store::deleteFirst(context, store::kThumbMsgs, store::groupChatRowOf(groupId));
    });
    return;
  }
  std::string sender = store::trimmed(message, "sender");
  if (sender == "you")
    sender = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  const base::Json user = UserDirectory::user(sender);
  const base::Json nickname =
      user.is_object() && user.contains("nickname") ? user["nickname"] : base::Json(nullptr);
  const std::string msg = store::text(message, "msg");
  const std::string payload = store::text(message, "payload");
  const double sendTime = store::messageDate(store::text(message, "time"));
  const std::string lastId = store::text(message, "messageuuid");
  store::saveLater([=](db::Context& context) {
    auto row = context.findFirst(store::kThumbMsgs, store::groupChatRowOf(groupId));
    if (!row) return;
    const base::Json receiveTime = receiveTimeOf(context, store::kGroupMsgs, lastId);
    if (!receiveTime.is_null()) row->set("receiveTime", receiveTime);
    row->set("msgContent", msg);
    row->set("payLoad", payload);
    row->set("sender", sender);
    row->set("sendTime", sendTime);
    row->set("senderNickname", nickname);
    row->set("sayHiType", "1");
    row->set("msgType", "groupchat");
  });
}
