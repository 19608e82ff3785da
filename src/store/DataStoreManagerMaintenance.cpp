// Changes to messages and conversation rows after they were stored: the payload of an uploaded
// picture or voice message, unread resets, deleting or hiding one message, deleting a one-to-one
// conversation or the daily news, and clearing every chat.

#include "app/GameCommon.h"
#include "db/Context.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace {


// A message id names every record stored under it (an own message stored twice has two). Records
// without an id cannot be told apart, so an empty id addresses only the first of them.
std::vector<db::RecordPtr> recordsWithId(db::Context& context, const char* entity,
                                         const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) {
    auto first = context.findFirst(entity, store::withMessageId(msgId));
    return first ? std::vector<db::RecordPtr>{first} : std::vector<db::RecordPtr>{};
  }
  db::FetchRequest request;
  request.entity = entity;
  request.predicate = store::withMessageId(msgId);
  return context.findAll(request);
}

// The partner's one-to-one conversation rows (of any message type). A group row also holds a
// user id as sender (its last author), and so does the channel about-me row: neither belongs to
// the partner's conversation.
db::Predicate anyOf(const char* attribute, std::initializer_list<const char*> values) {
  db::Predicate predicate = store::same(attribute, *values.begin());
  for (auto it = values.begin() + 1; it != values.end(); ++it)
    predicate = predicate || store::same(attribute, *it);
  return predicate;
}

}  // namespace

void DataStoreManager::changeMyMessage(const std::string& msgId, const std::string& payload) {
  store::saveLater([msgId, payload](db::Context& context) {
    if (auto message = context.findFirst(store::kCommonMsgs, store::withMessageId(msgId))) message->set("payload", payload);
  });
}

void DataStoreManager::changeMyGroupMessage(const std::string& msgId, const std::string& payload) {
  store::saveLater([msgId, payload](db::Context& context) {
    if (auto message = context.findFirst(store::kGroupMsgs, store::withMessageId(msgId))) message->set("payload", payload);
  });
}

void DataStoreManager::blankMsgUnreadCountForUser(const std::string& userId,
                                                  Completion completion) {
  store::saveLater(
      [userId](db::Context& context) {
        auto row = context.findFirst(
            store::kThumbMsgs, store::same("sender", userId) && store::same("msgType", "normalchat"));
        if (row) row->set("unRead", "0");
      },
      std::move(completion));
}

void DataStoreManager::blankMsgUnreadCountFormsgType(const std::string& msgType) {
  store::saveLater([msgType](db::Context& context) {
    if (auto row = context.findFirst(store::kThumbMsgs, store::same("msgType", msgType)))
      row->set("unRead", "0");
  });
}

void DataStoreManager::deleteMsgInCommentWithUUid(const std::string& msgId) {
  store::saveLater([msgId](db::Context& context) {
    for (const auto& message : recordsWithId(context, store::kCommonMsgs, msgId))
      context.deleteRecord(message);
  });
}

void DataStoreManager::deleteGroupMsgInCommentWithUUid(const std::string& msgId) {
  // Hidden, not deleted: the record keeps its serial number, so group paging stays whole.
  store::saveNow([&msgId](db::Context& context) {
    for (const auto& message : recordsWithId(context, store::kGroupMsgs, msgId))
      message->set("hideStatus", true);
  });
}

void DataStoreManager::deleteMsgsWithSender(const std::string& userId, const std::string& type,
                                            Completion completion) {
  if (type != "commonUser") {
    // Nothing to delete; the completion still comes, with (false, "").
    store::saveLater([](db::Context&) {}, std::move(completion));
    return;
  }
  store::saveLater(
      [userId](db::Context& context) {
        // Every row of the conversation goes with its messages; a partner may have one per
        // message type, and a row left behind would point at messages that are gone.
        context.deleteAll(store::kThumbMsgs, store::oneToOneRowsOf(userId));
        context.deleteAll(store::kCommonMsgs, store::same("sender", userId) || store::same("receiver", userId));
      },
      std::move(completion));
}

void DataStoreManager::deleteAllNewsMsgs(Completion completion) {
  store::saveLater(
      [](db::Context& context) {
        context.deleteAll("DSNewsMsgs", db::Predicate::all());
        context.deleteAll("DSNewsGameList", db::Predicate::all());
        context.deleteAll(store::kThumbMsgs, store::same("sender", "sys00000011"));
      },
      std::move(completion));
}

void DataStoreManager::clearAllChatMessage(SavedBlock block) {
  store::saveLater(
      [](db::Context& context) {
        // The chat rows: one-to-one, greetings, and group rows of every list. Notice rows stay.
        context.deleteAll(store::kThumbMsgs,
                          anyOf("msgType", {"payloadchat", "sayHi", "normalchat", "groupchat"}));
        // Every one-to-one message, whatever its type: their rows are gone with the line above,
        // and the user asked for all chats to be cleared.
        context.deleteAll(store::kCommonMsgs, db::Predicate::all());
        context.deleteAll(store::kGroupMsgs, db::Predicate::all());
        context.deleteAll("DSTeamNotificationMsg", db::Predicate::all());
        context.deleteAll("DSPrepared", db::Predicate::all());
      },
      [block = std::move(block)](bool saved, const std::string&) {
        if (block) block(saved);
      });
}
