// Received messages are acknowledged only once they are on the disk: the messages a queue stores
// within one turn share one synced commit, and each SaveSuccess follows that commit.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "base/Queue.h"
#include "db/Store.h"
#include "store/LocalStoreFixture.h"
#include "support/JournalWatch.h"

namespace incoming_commits_test {

namespace {

using Json = base::Json;
using test::JournalWatch;

// The fixed sender of the greetings row of the main list.
constexpr const char* kGreetingsRow = "1234567tqxxxxxxxx";

Json chatMessage(const std::string& msgId, const std::string& sender) {
  return {{"msgId", msgId},          {"sender", sender},        {"msg", "晚上打副本"},
          {"msgType", "normalchat"}, {"time", "1781488700123"}, {"sayHiType", "1"}};
}

// What a SaveSuccess saw when it ran.
struct Acknowledged {
  std::string msgId;
  JournalWatch::Snapshot journal;
  int64_t storedCopies = 0;
  std::thread::id thread;
};

class IncomingCommitsTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    removeDatabase();
    watch_ = std::make_unique<JournalWatch>();
    LocalStoreTest::SetUp();
    chatQueue_ = base::Queue::createSerial("com.dispatch.xmpphelper");
  }
  void TearDown() override {
    chatQueue_.reset();
    LocalStoreTest::TearDown();
    watch_.reset();
    removeDatabase();  // with what a test planted in the file
  }

  static void removeDatabase() {
    const auto path = store::databasePath("42");
    ASSERT_TRUE(path);
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(path->string() + suffix, ignored);
  }

  // Hands each message to the chat queue as a task of its own, the way the connection delivers
  // them, all queued before the queue gets to the first: one turn of the queue.
  void deliverInOneTurn(const std::vector<Json>& messages) {
    std::promise<void> queued;
    std::shared_future<void> ready = queued.get_future().share();
    chatQueue_->async([ready] { ready.wait(); });
    for (const auto& message : messages) {
      chatQueue_->async([this, message] {
        DataStoreManager::storeNewNormalChatMsgs(message, recorder());
      });
    }
    queued.set_value();
    base::drainAllLoops();
  }

  DataStoreManager::SaveSuccess recorder() {
    return [this](const Json& message) {
      const std::string msgId = store::text(message, "msgId");
      Acknowledged seen{msgId, watch_->snapshot(),
                        store::count("DSCommonMsgs", store::same("messageuuid", msgId)),
                        std::this_thread::get_id()};
      std::lock_guard lock(mutex_);
      acknowledged_.push_back(seen);
    };
  }

  std::vector<Acknowledged> acknowledged() {
    std::lock_guard lock(mutex_);
    return acknowledged_;
  }

  // Sizes of the runs of acknowledgements that followed the same commit.
  std::vector<size_t> commitSizes() {
    std::vector<size_t> sizes;
    uint64_t last = 0;
    for (const auto& ack : acknowledged()) {
      if (sizes.empty() || ack.journal.syncs != last) sizes.push_back(0);
      ++sizes.back();
      last = ack.journal.syncs;
    }
    return sizes;
  }

  std::thread::id queueThread() {
    std::thread::id id;
    chatQueue_->sync([&] { id = std::this_thread::get_id(); });
    return id;
  }

  std::unique_ptr<JournalWatch> watch_;
  std::shared_ptr<base::Queue> chatQueue_;
  std::mutex mutex_;
  std::vector<Acknowledged> acknowledged_;
};

}  // namespace

TEST_F(IncomingCommitsTest, ABurstCommitsInSyncedGroupsAndEachReceiptFollowsItsCommit) {
  // Two full groups of 512 and 22 more, from five senders; every 25th is a repeat of the one
  // before, in other letters.
  constexpr int kBurst = 2 * 512 + 22;
  constexpr int kRepeats = kBurst / 25;
  std::vector<Json> burst;
  std::vector<std::string> sent;
  for (int i = 0; i < kBurst; ++i) {
    const std::string msgId =
        i % 25 == 24 ? fmt::format("BURST-{}", i - 1) : fmt::format("burst-{}", i);
    burst.push_back(chatMessage(msgId, fmt::format("u{}", i % 5)));
    sent.push_back(msgId);
  }
  deliverInOneTurn(burst);

  const auto acks = acknowledged();
  ASSERT_EQ(acks.size(), burst.size());
  const std::thread::id queue = queueThread();
  for (size_t i = 0; i < acks.size(); ++i) {
    SCOPED_TRACE(acks[i].msgId);
    EXPECT_EQ(acks[i].msgId, sent[i]);  // in arrival order, repeats included
    EXPECT_EQ(acks[i].thread, queue);
    EXPECT_EQ(acks[i].storedCopies, 1);
    // Nothing written to the journal since its last sync: the commit is on the disk.
    EXPECT_GT(acks[i].journal.syncs, 0u);
    EXPECT_FALSE(acks[i].journal.unsynced);
  }
  // Full groups commit at once, the rest behind the turn.
  EXPECT_EQ(commitSizes(), (std::vector<size_t>{512, 512, 22}));

  EXPECT_EQ(all("DSCommonMsgs").size(), size_t(kBurst - kRepeats));
  int64_t unread = 0;
  for (int sender = 0; sender < 5; ++sender)
    unread += store::unreadCount(rowOf(fmt::format("u{}", sender))->text("unRead"));
  EXPECT_EQ(unread, kBurst - kRepeats);
}

TEST_F(IncomingCommitsTest, MessagesSharingACommitStoreWhatTheyStoreOneByOne) {
  // One-to-one messages of partners and of strangers (whose greetings also raise the greetings
  // row), group messages whose rows change sender with each, a group's messages kept out of the
  // list, repeats in other letters and of a message stored before, and rows that one message
  // moves out of the key another looks them up by: in one commit they must leave the rows and
  // records that the same messages committed one at a time leave.
  struct Message {
    bool group;
    Json fields;
    bool keepRow = true;
  };
  const auto chat = [](const std::string& msgId, const std::string& sender,
                       const std::string& sayHiType, const std::string& msgType = "normalchat") {
    Json message = chatMessage(msgId, sender);
    message["sayHiType"] = sayHiType;
    message["msgType"] = msgType;
    message["msg"] = "text of " + msgId;
    return Message{false, message};
  };
  const auto group = [](const std::string& msgId, const std::string& sender,
                        const std::string& groupId, bool keepRow = true) {
    return Message{true,
                   {{"msgId", msgId},
                    {"sender", sender},
                    {"msg", "text of " + msgId},
                    {"msgType", "groupchat"},
                    {"time", "1781488700456"},
                    {"groupId", groupId},
                    {"serialnumber", msgId.substr(msgId.size() - 1)}},
                   keepRow};
  };
  const std::vector<Message> before = {chat("early-1", "u1", "1"), group("early-g1", "u2", "g1")};
  const std::vector<Message> burst = {
      chat("m1", "u1", "1"),        group("g1-1", "u1", "g1"),     chat("m2", "U2", "1"),
      chat("s1", "stranger", "2"),  group("g1-2", "u2", "G1"),     chat("M1", "u1", "1"),
      chat("EARLY-1", "u1", "1"),   group("EARLY-G1", "u3", "g1"), chat("m3", "u2", "1"),
      group("g2-1", "u3", "g2"),    chat("s2", "Stranger", "2"),   group("g1-3", "u1", "g1"),
      chat("s3", "other", "2"),     group("g3-1", "u2", "g3", false), chat("m4", "u1", "1"),
      group("g1-4", "u2", "g1"),    chat("m5", "U1", "1"),         group("g1-4", "u9", "g1"),
      // The greetings row's sender writing as a partner: the greetings take his row over.
      chat("t1", kGreetingsRow, "1"), chat("t2", kGreetingsRow, "1"), chat("s4", "nobody", "2"),
      chat("t3", kGreetingsRow, "1"),
      // A partner's messages of the group kind find the group's row until it changes sender.
      group("x1", "u5", "g4"),      chat("p1", "u5", "1", "groupchat"),
      chat("p2", "u5", "1", "groupchat"), group("x2", "u6", "g4"),
      chat("p3", "u5", "1", "groupchat"),
  };
  const auto store = [](const Message& message, DataStoreManager::SaveSuccess saved) {
    if (message.group) {
      DataStoreManager::storeNewGroupMsgs(message.fields, std::move(saved), message.keepRow);
    } else {
      DataStoreManager::storeNewNormalChatMsgs(message.fields, std::move(saved));
    }
  };
  // Every record of the three entities, in the order they were made, as dictionaries without the
  // time they were stored at; and the repeats reported.
  const auto stored = [&](bool oneCommit) {
    for (const Message& message : before) store(message, nullptr);
    std::vector<bool> repeats;
    const DataStoreManager::SaveSuccess noteRepeat = [&](const Json&, bool repeat) {
      repeats.push_back(repeat);
    };
    if (oneCommit) {
      std::promise<void> queued;
      std::shared_future<void> ready = queued.get_future().share();
      chatQueue_->async([ready] { ready.wait(); });
      for (const Message& message : burst)
        chatQueue_->async([&, message] { store(message, noteRepeat); });
      queued.set_value();
      base::drainAllLoops();
    } else {
      for (const Message& message : burst) store(message, noteRepeat);
    }
    Json records = Json::array();
    for (const char* entity : {"DSThumbMsgs", "DSCommonMsgs", "DSGroupMsgs"}) {
      for (const auto& record : all(entity)) {
        Json fields = record->dictionary();
        fields.erase("receiveTime");
        fields["entity"] = entity;
        records.push_back(std::move(fields));
      }
    }
    return std::make_pair(records, repeats);
  };

  const auto oneByOne = stored(false);
  DataStoreManager::tearDownDataBase();
  removeDatabase();
  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  const uint64_t syncsBefore = watch_->snapshot().syncs;
  const auto together = stored(true);
  EXPECT_EQ(watch_->snapshot().syncs - syncsBefore, 3u);  // the two stored before, the burst
  EXPECT_EQ(together.second, oneByOne.second);
  EXPECT_EQ(together.second,
            (std::vector<bool>{false, false, false, false, false, true, true, true, false, false,
                               false, false, false, false, false, false, false, true, false, false,
                               false, false, false, false, false, false, false}));
  EXPECT_EQ(together.first, oneByOne.first);
  EXPECT_EQ(together.first.size(), oneByOne.first.size());
}

TEST_F(IncomingCommitsTest, AMessageAloneInItsTurnOrOnTheMainThreadIsSyncedBeforeItsReceipt) {
  chatQueue_->async(
      [this] { DataStoreManager::storeNewNormalChatMsgs(chatMessage("q1", "u1"), recorder()); });
  base::drainAllLoops();
  DataStoreManager::storeNewNormalChatMsgs(chatMessage("m1", "u1"), recorder());
  // On the main thread the message is committed before the call returns.
  const auto acks = acknowledged();
  ASSERT_EQ(acks.size(), 2u);
  EXPECT_EQ(acks[0].thread, queueThread());
  EXPECT_EQ(acks[1].thread, std::this_thread::get_id());
  for (const auto& ack : acks) {
    SCOPED_TRACE(ack.msgId);
    EXPECT_EQ(ack.storedCopies, 1);
    EXPECT_FALSE(ack.journal.unsynced);
  }
  EXPECT_EQ(commitSizes(), (std::vector<size_t>{1, 1}));
}

TEST_F(IncomingCommitsTest, AMessageThatCannotBeStoredCostsOnlyItsOwnReceipt) {
  // The file refuses one message, as a full disk or a broken record would.
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(store::current()->path().c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER refuse_bad BEFORE INSERT ON DSCommonMsgs "
                           "WHEN NEW.messageuuid = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  deliverInOneTurn({chatMessage("ok1", "u1"), chatMessage("bad", "u1"), chatMessage("ok2", "u1")});
  DataStoreManager::storeNewNormalChatMsgs(chatMessage("bad", "u2"), recorder());

  std::vector<std::string> ids;
  for (const auto& ack : acknowledged()) {
    ids.push_back(ack.msgId);
    EXPECT_EQ(ack.storedCopies, 1);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"ok1", "ok2"}));
  EXPECT_EQ(all("DSCommonMsgs").size(), 2u);
  // The refused message left no trace in the conversation rows either.
  EXPECT_EQ(rowOf("u1")->text("unRead"), "2");
  EXPECT_EQ(rowOf("u2"), nullptr);
}

}  // namespace incoming_commits_test
