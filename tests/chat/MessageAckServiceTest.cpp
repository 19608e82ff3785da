// The send-receipt tracker: a message without a receipt fails once, at the first tick more than
// 60 s after it was sent; a receipt in time clears it.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "chat/transport/MessageAckService.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"
#include "support/TestEnvironment.h"

namespace message_ack_service_test {

namespace {

using base::Json;

// A tracker of its own, made at a known time so its ticks fall on whole seconds from now, and
// the time-outs it announces.
class MessageAckTimeoutTest : public LocalStoreTest {
 protected:
  struct Failure {
    double at = 0;
    Json userInfo;
  };

  void SetUp() override {
    LocalStoreTest::SetUp();
    tracker_ = std::make_unique<MessageAckService>();
    base::NotificationCenter::defaultCenter().addObserver(
        this, "messageAck", nullptr, [this](const base::Notification& note) {
          if (note.userInfo.value("msgState", "") == "0")
            failures_.push_back({base::now(), note.userInfo});
        });
  }
  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    tracker_.reset();
    LocalStoreTest::TearDown();
    // Later tests in the same process expect the clock on a whole second.
    test::clock().setNow(std::ceil(base::now()));
  }

  static base::JsonRef message(const std::string& id, const std::string& msgType = "normalchat") {
    return base::makeJsonRef(
        Json{{"messageuuid", id}, {"msgType", msgType}, {"status", "2"}, {"receiver", "20002"}});
  }
  std::vector<Failure> failuresOf(const std::string& id) const {
    std::vector<Failure> result;
    for (const auto& failure : failures_)
      if (failure.userInfo.value("src_id", "") == id) result.push_back(failure);
    return result;
  }
  static void receipt(const std::string& id) {
    base::NotificationCenter::defaultCenter().post("messageAck", nullptr, Json{{"src_id", id}});
  }

  std::unique_ptr<MessageAckService> tracker_;
  std::vector<Failure> failures_;
};

TEST_F(MessageAckTimeoutTest, FailsAtTheFirstTickMoreThanSixtySecondsAfterTheSending) {
  struct Case {
    double phase;         // how far after a tick the message was sent
    double expectedWait;  // from the sending to the failing tick
  };
  // Sent on a tick: the tick exactly 60 s later is not yet more than 60 s.
  const std::vector<Case> cases = {{0.0, 61.0}, {0.5, 60.5}, {0.999, 60.001}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phase);
    const std::string id = "M" + std::to_string(index++);
    tracker_ = std::make_unique<MessageAckService>();  // ticks from now on, every second
    test::clock().advance(1.0);
    test::clock().advance(c.phase);
    const double sentAt = base::now();
    tracker_->addMessage(message(id));

    test::clock().advance(c.expectedWait - 0.0005);
    EXPECT_TRUE(failuresOf(id).empty());
    test::clock().advance(3.0);
    const auto failures = failuresOf(id);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NEAR(failures[0].at - sentAt, c.expectedWait, 1e-4);
    EXPECT_EQ(failures[0].userInfo,
              (Json{{"src_id", id}, {"received", "true"}, {"msgState", "0"}}));
    EXPECT_EQ(tracker_->pendingCount(), 0u);
  }
}

TEST_F(MessageAckTimeoutTest, AReceiptInTimeMeansNoFailureAndEachSendingIsWatchedOnItsOwn) {
  // Three sent in the same millisecond, one of them twice over.
  tracker_->addMessage(message("A"));
  tracker_->addMessage(message("B"));
  tracker_->addMessage(message("C"));
  tracker_->addMessage(message("C"));
  EXPECT_EQ(tracker_->pendingCount(), 4u);

  test::clock().advance(59.0);
  receipt("A");
  EXPECT_EQ(tracker_->pendingCount(), 3u);
  test::clock().advance(5.0);

  EXPECT_TRUE(failuresOf("A").empty());
  EXPECT_EQ(failuresOf("B").size(), 1u);
  EXPECT_EQ(failuresOf("C").size(), 1u);  // once, though sent twice
  EXPECT_EQ(tracker_->pendingCount(), 0u);
  test::clock().advance(120.0);
  EXPECT_EQ(failures_.size(), 2u);
}

TEST_F(MessageAckTimeoutTest, MadeOnAnotherQueueItStillTimesOutOnTheMainThread) {
  auto maker = base::Queue::createSerial("ack.maker");
  maker->sync([this] { tracker_ = std::make_unique<MessageAckService>(); });
  std::vector<bool> onMainThread;
  base::NotificationCenter::defaultCenter().addObserver(
      &onMainThread, "messageAck", nullptr, [&](const base::Notification&) {
        onMainThread.push_back(base::RunLoop::main().isCurrent());
      });
  put("DSCommonMsgs", {{"messageuuid", "Q1"}, {"sender", "you"}, {"receiver", "20002"},
                       {"msgContent", "hi"}, {"status", "2"}});
  tracker_->addMessage(message("Q1"));

  test::clock().advance(62.0);
  ASSERT_EQ(failuresOf("Q1").size(), 1u);
  EXPECT_EQ(onMainThread, std::vector<bool>{true});
  EXPECT_EQ(all("DSCommonMsgs", store::same("messageuuid", "Q1"))[0]->text("status"), "0");
  base::NotificationCenter::defaultCenter().removeObserver(&onMainThread);
  // Before the queue that made it goes.
  tracker_.reset();
}

TEST_F(MessageAckTimeoutTest, ATimeOutMarksTheStoredMessageFailedUnlessItWasDelivered) {
  struct Case {
    const char* id;
    const char* storedStatus;
    const char* afterTimeOut;
  };
  const std::vector<Case> cases = {{"S1", "2", "0"}, {"S2", "3", "3"}, {"S3", "4", "4"}};
  for (const auto& c : cases) {
    put("DSCommonMsgs", {{"messageuuid", c.id}, {"sender", "you"}, {"receiver", "20002"},
                         {"msgContent", "hi"}, {"status", c.storedStatus}});
    tracker_->addMessage(message(c.id));
  }
  test::clock().advance(62.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto stored = all("DSCommonMsgs", store::same("messageuuid", c.id));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->text("status"), c.afterTimeOut);
    EXPECT_EQ(failuresOf(c.id).size(), 1u);  // announced all the same
  }
}

// The process's tracker across a change of user: what it watched for the one who left is
// forgotten (its time-outs would look for his messages in the next user's store), and his own
// rows still sending are watched again once his store opens again.
TEST_F(MessageAckTimeoutTest, TheProcesssTrackerWatchesEachUsersOwnMessagesInHisOwnStore) {
  MessageAckService& tracker = MessageAckService::singleton();
  tracker.resetForTesting();
  put("DSCommonMsgs", {{"messageuuid", "U1"}, {"sender", "you"}, {"receiver", "20002"},
                       {"msgContent", "hi"}, {"status", "2"}});
  tracker.addMessage(message("U1"));

  DataStoreManager::setDefaultDataBase("10043", "LocalStore");
  EXPECT_EQ(tracker.pendingCount(), 0u) << "the user who left still has his message watched";
  test::clock().advance(62.0);

  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  EXPECT_EQ(tracker.pendingCount(), 1u) << "his message still sending is not watched again";
  test::clock().advance(62.0);
  const auto stored = all("DSCommonMsgs", store::same("messageuuid", "U1"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->text("status"), "0") << "his message stays sending";
  tracker.resetForTesting();
}

TEST_F(MessageAckTimeoutTest, AChatRoomMessageFailsInTheChatRoomStoreAndNoOtherInTheOneToOne) {
  // Both stores hold each id, so that the tracker's choice of store shows.
  struct Case {
    const char* id;
    const char* msgType;
    const char* chatRoomAfter;
    const char* oneToOneAfter;
  };
  const std::vector<Case> cases = {{"R1", "chatroom", "0", "2"}, {"N1", "normalchat", "2", "0"}};
  for (const auto& c : cases) {
    put("DSChatRoomMessage", {{"messageuuid", c.id}, {"status", "2"}, {"msgType", c.msgType}});
    put("DSCommonMsgs", {{"messageuuid", c.id}, {"sender", "you"}, {"status", "2"}});
    tracker_->addMessage(message(c.id, c.msgType));
  }
  test::clock().advance(62.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(all("DSChatRoomMessage", store::same("messageuuid", c.id))[0]->text("status"), c.chatRoomAfter);
    EXPECT_EQ(all("DSCommonMsgs", store::same("messageuuid", c.id))[0]->text("status"), c.oneToOneAfter);
    EXPECT_EQ(failuresOf(c.id).size(), 1u);
  }
}

}  // namespace

}  // namespace message_ack_service_test
