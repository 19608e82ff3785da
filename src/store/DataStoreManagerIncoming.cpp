// Messages that arrive from outside: one-to-one and group chat messages from the chat queue,
// group system messages, group history pages, and the small changes the chat screen makes to
// received records (voice played, a group's messages dropped, the group's bubble image).

#include <memory>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/PostsTogether.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "db/Context.h"
#include "db/Store.h"
#include "store/DataStoreManager.h"
#include "store/IncomingChatMessage.h"
#include "store/ReceivedMessageWriter.h"
#include "store/StoreSupport.h"
#include "store/UserDirectory.h"

namespace {

constexpr const char* kBubble = "DSGroupBubbleImg";

// A message that was stored before, found by its id ignoring case. A message without an id is
// never taken for a repeat: such messages have nothing to tell them apart, and dropping every one
// after the first would lose them.
// Runs a block in a fresh context and saves it before returning. True when the save went through,
// including one that changed nothing; false when there is no database or the save failed and was
// rolled back.
bool saveIncoming(const store::Block& block) {
  auto database = store::current();
  if (!database) {
    base::log::line("incoming message not stored: no database is open");
    return false;
  }
  std::string error;
  const bool saved = database->saveInFreshContextAndWait(block, &error);
  return saved || error.empty();
}

// What a received message writes, through the writer of its save.
using IncomingBlock = std::function<void(ReceivedMessageWriter&)>;

// One received message waiting for its commit: what it writes, and what follows once it is on
// the disk (its receipt). Without a block it only holds something that must not overtake the
// messages before it.
struct PendingMessage {
  IncomingBlock block;
  std::function<void()> stored;
};

// Saves the messages in one transaction of a fresh context whose commit is synced to the disk
// before this returns: a message is acknowledged to its sender only when a power cut can no longer
// take it back. True as for saveIncoming.
bool saveDurably(db::Store& database, const std::vector<PendingMessage>& messages) {
  std::string error;
  const bool saved = database.saveDurablyInFreshContextAndWait(
      [&messages](db::Context& context) {
        ReceivedMessageWriter writer(context);
        for (const auto& message : messages) {
          if (message.block) message.block(writer);
        }
        writer.finish();
      },
      &error);
  return saved || error.empty();
}

// The received messages that a serial queue (the chat queue) stores within one turn of its loop:
// they commit together, so that a burst (the backlog at sign-in) pays for one synced commit per
// group instead of one per message. The group is committed by a task queued behind the turn, or
// at once when it is full: a full group of a backlog is a few hundred messages, whose receipts
// wait some milliseconds for its one sync. Each queue's thread has its own group.
class IncomingGroup {
 public:
  static constexpr size_t kMaxMessages = 512;

  // Adds the message to the calling thread's group, or commits it alone before returning when
  // the thread runs no queue of its own (the main thread, whose callers read what they stored
  // right away, or a plain thread).
  // Runs `then` once the messages that wait in the calling thread's group are on the disk: at
  // once when none waits, else right after their commit and their own follow-ups.
  static void after(std::function<void()> then) {
    IncomingGroup& group = ofThisThread();
    if (group.messages_.empty()) {
      then();
      return;
    }
    group.messages_.push_back({nullptr, std::move(then)});
  }

  // Commits the messages that wait in the calling thread's group now, with their follow-ups.
  static void flush() { ofThisThread().commitNow(); }

  static void add(IncomingBlock block, std::function<void()> stored) {
    auto database = store::current();
    if (!database) {
      base::log::line("incoming message not stored: no database is open");
      return;
    }
    PendingMessage message{std::move(block), std::move(stored)};
    // A thread without a loop of its own is never asked for its queue: that would make it the
    // main thread if nothing had asked for the main loop yet.
    base::RunLoop* loop = base::RunLoop::current();
    base::Queue* queue = loop ? base::Queue::current() : nullptr;
    if (queue == nullptr || queue == &base::Queue::main()) {
      std::vector<PendingMessage> alone;
      alone.push_back(std::move(message));
      commit(database, alone);
      return;
    }
    IncomingGroup& group = ofThisThread();
    // Another database since the group began (the user changed): the group goes to its own.
    if (group.database_ && group.database_ != database) group.commitNow();
    group.database_ = database;
    group.messages_.push_back(std::move(message));
    if (group.messages_.size() >= kMaxMessages) {
      group.commitNow();
    } else if (!group.commitQueued_) {
      group.commitQueued_ = true;
      loop->post([] {
        IncomingGroup& queued = ofThisThread();
        queued.commitQueued_ = false;
        queued.commitNow();
      });
    }
  }

 private:
  static IncomingGroup& ofThisThread() {
    thread_local IncomingGroup group;
    return group;
  }

  void commitNow() {
    // Taken out first: what follows a commit may store the next message into a new group.
    auto database = std::move(database_);
    auto messages = std::move(messages_);
    database_.reset();
    messages_.clear();
    if (database && !messages.empty()) commit(database, messages);
    // The next group reuses the list's room, unless one has begun meanwhile: a burst's groups
    // then allocate it once.
    if (messages_.empty()) {
      messages.clear();
      messages_.swap(messages);
    }
  }

  static void commit(const std::shared_ptr<db::Store>& database,
                     std::vector<PendingMessage>& messages) {
    // What the follow-ups of a group give to other queues (the receipts to the stream, the
    // announcements to the main queue) leaves together when they are done: a queue woken once for
    // the group. A message that came alone is announced before its receipt is built: the screens
    // hear of it while the receipt is on its way.
    if (saveDurably(*database, messages)) {
      std::optional<base::PostsTogether> together;
      if (messages.size() > 1) together.emplace();
      for (auto& message : messages) {
        if (message.stored) message.stored();
      }
      return;
    }
    if (messages.size() == 1) return;
    // The group failed as a whole and nothing of it was written: each message alone, so that one
    // that cannot be stored loses only its own receipt.
    base::PostsTogether together;
    for (auto& message : messages) {
      if (!message.block || saveDurably(*database, {message})) {
        if (message.stored) message.stored();
      }
    }
  }

  std::shared_ptr<db::Store> database_;
  std::vector<PendingMessage> messages_;
  bool commitQueued_ = false;
};

// A new group message record as every store of received group messages writes it.
void createGroupRecord(db::Context& context, const IncomingChatMessage& message,
                       int64_t serialnumber) {
  auto record = context.create(store::kGroupMsgs);
  if (!message.deliveredSender.is_null()) record->set("sender", message.deliveredSender);
  record->set("msgContent", message.msg);
  record->set("senTime", message.sendTime);
  record->set("msgType", message.msgType);
  record->set("payload", message.payload);
  record->set("messageuuid", message.msgId);
  record->set("status", "1");
  record->set("audioType", "1");
  record->set("groupId", message.groupId);
  record->set("receiveTime", store::messageReceiveTime());
  record->set("teamPosition", message.teamPosition);
  record->set("serialnumber", serialnumber);
  record->set("hideStatus", false);
}

}  // namespace

// ---- One-to-one messages ----

void DataStoreManager::storeNewNormalChatMsgs(base::Json message, SaveSuccess saveSuccess) {
  // The handler sends the receipt from saveSuccess, so it runs only once the message is on the
  // disk. After a failed save no receipt goes out: the sender sees the message as not delivered
  // instead of it being lost here unnoticed.
  // Set by the save, read after its commit; a group that failed and is saved again message by
  // message sets it anew.
  auto repeat = std::make_shared<bool>(false);
  // What the save writes, read once here (not again by each save that runs it); the dictionary
  // itself is kept for saveSuccess only.
  auto incoming =
      std::make_shared<const IncomingChatMessage>(IncomingChatMessage::readOneToOne(message));
  IncomingGroup::add(
      [incoming, repeat](ReceivedMessageWriter& writer) {
        *repeat = !saveNewNormalChatMsgs(*incoming, writer);
      },
      saveSuccess ? std::function<void()>([kept = std::move(message), saveSuccess, repeat]() mutable {
        saveSuccess(kept, *repeat);
      })
                  : nullptr);
}

void DataStoreManager::afterStoredMessages(std::function<void()> then) {
  if (then) IncomingGroup::after(std::move(then));
}

namespace {

std::mutex& incomingQueueMutex() {
  static std::mutex mutex;
  return mutex;
}

std::weak_ptr<base::Queue>& incomingQueue() {
  static std::weak_ptr<base::Queue> queue;
  return queue;
}

}  // namespace

void DataStoreManager::setIncomingQueue(std::weak_ptr<base::Queue> queue) {
  std::lock_guard lock(incomingQueueMutex());
  incomingQueue() = std::move(queue);
}

void DataStoreManager::behindStoredMessages(std::function<void()> then) {
  if (!then) return;
  std::shared_ptr<base::Queue> queue;
  {
    std::lock_guard lock(incomingQueueMutex());
    queue = incomingQueue().lock();
  }
  // A group still open on that queue is committed first: messages taken after it would
  // otherwise share its commit, and `then` would read them before their notifications.
  auto behind = [then = std::move(then)] {
    IncomingGroup::flush();
    then();
  };
  if (!queue || queue->isCurrent()) {
    behind();
    return;
  }
  queue->async(std::move(behind));
}

bool DataStoreManager::saveNewNormalChatMsgs(const IncomingChatMessage& message,
                                             ReceivedMessageWriter& writer) {
  return writer.saveOneToOne(message);
}

// ---- Group messages ----

void DataStoreManager::storeNewGroupMsgs(base::Json message, SaveSuccess saveSuccess,
                                         bool needSaveThumbMessage) {
  // As for one-to-one messages: the receipt follows the synced commit, and none follows a failure.
  auto repeat = std::make_shared<bool>(false);
  auto incoming = std::make_shared<const IncomingChatMessage>(IncomingChatMessage::read(message));
  IncomingGroup::add(
      [incoming, needSaveThumbMessage, repeat](ReceivedMessageWriter& writer) {
        *repeat = !saveGroupChatMsgs(*incoming, writer, needSaveThumbMessage);
      },
      saveSuccess ? std::function<void()>([kept = std::move(message), saveSuccess, repeat]() mutable {
        saveSuccess(kept, *repeat);
      })
                  : nullptr);
}

bool DataStoreManager::saveGroupChatMsgs(const IncomingChatMessage& message,
                                         ReceivedMessageWriter& writer, bool needSaveThumbMessage) {
  // The user cache answers from memory or the stored user; an unknown sender has no nickname yet.
  base::Json nickname = nullptr;
  if (message.deliveredSender.is_string()) {
    const base::Json user = UserDirectory::user(message.deliveredSender.get<std::string>());
    if (user.is_object() && user.contains("nickname") && !user["nickname"].is_null()) {
      nickname = user["nickname"];
    }
  }
  return writer.saveGroup(message, needSaveThumbMessage, nickname);
}

void DataStoreManager::saveDSGroupMsg(const base::Json& message, Completion completion) {
  store::saveLater(
      [message](db::Context& context) {
        const std::string serialText = store::trimmed(message, "serialnumber");
        const int64_t serial =
            GameCommon::isEmtity(serialText) ? 0 : base::integerValue(serialText);
        if (store::alreadyStored(context, store::kGroupMsgs, store::text(message, "msgId"))) return;
        base::log::debug(fmt::format("save group other message -->>{} ---msgType-->>{}", serial,
                                    store::text(message, "msgType")));
        createGroupRecord(context, IncomingChatMessage::read(message), serial);
      },
      std::move(completion));
}

void DataStoreManager::saveGroupHistoryMessage(const base::Json& message) {
  saveIncoming([&message](db::Context& context) {
    const std::string msgId = store::text(message, "msgId");
    // A history entry without an id matches nothing: it must neither overwrite another record
    // that happens to have no id (a team invitation posted into the group) nor get lost.
    db::RecordPtr stored;
    if (!GameCommon::isEmtity(msgId))
      stored = context.findFirst(store::kGroupMsgs, store::same("messageuuid", msgId));
    const IncomingChatMessage incoming = IncomingChatMessage::read(message);
    if (!stored) {
      createGroupRecord(context, incoming, incoming.serialNumber);
      return;
    }
    // An own message or one received live: the server's time, id and place in the group win;
    // text, status and the hidden flag stay.
    stored->set("senTime", incoming.sendTime);
    stored->set("messageuuid", store::trimmed(message, "msgId"));
    stored->set("serialnumber", incoming.serialNumber);
  });
}

// ---- Changes made by the chat screen ----

void DataStoreManager::changeAudioTypeWithMsgId(const std::string& msgId, const std::string& table,
                                                Completion completion) {
  const char* entity = table == "group" ? store::kGroupMsgs : store::kCommonMsgs;
  store::saveLater(
      [msgId, entity](db::Context& context) {
        // An empty id names no message (own records without an id must not be touched).
        if (GameCommon::isEmtity(msgId)) return;
        if (auto record = context.findFirst(entity, store::same("messageuuid", msgId))) {
          record->set("audioType", "2");
        }
      },
      std::move(completion));
}

void DataStoreManager::deleteGroupMsgWithSenderAndSayType(const std::string& groupId) {
  // An empty id would address every record without a group.
  if (GameCommon::isEmtity(groupId)) return;
  store::saveNow([&groupId](db::Context& context) {
    // The group's pages show records whose group id or receiver is the group, so both go;
    // records left behind would come back in the emptied chat.
    context.deleteAll(store::kGroupMsgs, store::same("groupId", groupId) || store::same("receiver", groupId));
  });
}

std::string DataStoreManager::getBubbleIdWithGroupId(const std::string& groupId) {
  if (GameCommon::isEmtity(groupId)) return "";
  const auto bubble = store::findFirst(kBubble, store::same("groupId", groupId));
  return bubble ? bubble->text("bubbleImg") : "";
}
