// The group text sender against the fake chat server: what goes out, what is stored and what
// is announced, connected or not.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "chat/ChatOwnerFixture.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "db/Context.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"

namespace kk_send_message_manager_test {

namespace {

using base::Json;
using namespace std::chrono_literals;

// Hears the server's receipts on the owner's chat queue, each right after the owner handled it.
class ServerReceiptWatcher : public ChatStreamDelegate {
 public:
  void xmppStreamDidReceiveMessage(ChatStream&, const MessageStanza& message) override {
    const std::string* type = message.findAttribute("msgtype");
    if (!type || *type != "serverAck") return;
    std::lock_guard lock(mutex_);
    ++seen_;
    changed_.notify_all();
  }
  bool waitForOne() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [this] { return seen_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int seen_ = 0;
};

class KKSendMessageManagerTest : public ChatOwnerTest {
 protected:
  void SetUp() override {
    ChatOwnerTest::SetUp();
    base::UserDefaults::standard().setString("domain", kDomain);
    // A database of its own for every test, also when they share a process.
    static int opened = 0;
    DataStoreManager::setDefaultDataBase(std::to_string(900000 + ++opened), "LocalStore");
    UserManager::singleton().clearCache();
    MessageAckService::singleton();  // running from launch, as in the app
    base::NotificationCenter::defaultCenter().addObserver(
        this, "meSendGroupChatMessage", nullptr,
        [this](const base::Notification& note) { announced_.push_back(note.userInfo); });
  }
  void TearDown() override {
    ChatOwnerTest::TearDown();
    DataStoreManager::tearDownDataBase();
  }

  static void storeOwnUser(const std::string& nickName) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto user = context.create("DSuser");
      user->set("userId", kUser);
      user->set("nickName", nickName);
    }));
  }
  static std::vector<db::RecordPtr> storedGroupMessages(const std::string& id) {
    return store::findAll("DSGroupMsgs", store::same("messageuuid", id));
  }

  std::vector<Json> announced_;
};

TEST_F(KKSendMessageManagerTest, AGroupTextGoesOutAsTheChatScreenSendsIt) {
  storeOwnUser(" 小明 ");
  signIn();
  struct Case {
    std::string text;
  };
  // The text goes out as written, also one that reads as "empty" to the app's own test.
  const std::vector<Case> cases = {{"今晚开黑吗？\"五排\""}, {""}, {"null"}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    KKSendMessageManager::singleton().sendGroupChatTextMsg(cases[i].text, "300");
    settle();
    const auto frames = framesOfType(3);
    ASSERT_EQ(frames.size(), i + 1);
    const auto msg = decodeChatMsg(frames[i].body);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->msgId.size(), 32u);
    EXPECT_EQ(msg->toUser, "300@group.chat.zorvi");
    EXPECT_EQ(msg->from, "10001@chat.zorvi");
    EXPECT_EQ(msg->msgType, "groupchat");
    EXPECT_EQ(msg->groupId.value_or(""), "");
    EXPECT_EQ(msg->payload.value_or(""), "");
    EXPECT_EQ(base::parseJson(msg->body, false),
              (Json{{"userNickName", "小明"}, {"content", cases[i].text}}));

    ASSERT_EQ(announced_.size(), i + 1);
    const Json& record = announced_[i];
    EXPECT_EQ(record, (Json{{"msg", cases[i].text}, {"sender", "you"}, {"time", record["time"]},
                            {"receiver", "300"}, {"msgType", "groupchat"},
                            {"messageuuid", msg->msgId}, {"status", "2"}, {"groupId", "300"}}));
    EXPECT_EQ(storedGroupMessages(msg->msgId).size(), 1u);
  }
  EXPECT_EQ(postedCount("messageAck"), 0);
}

TEST_F(KKSendMessageManagerTest, UnsentTextsAreNeitherStoredNorAnnouncedAndTimeOut) {
  test::clock().advance(62.0);  // what earlier tests left with the tracker times out first
  const size_t before = posted("messageAck").size();
  KKSendMessageManager::singleton().sendGroupChatTextMsg("在吗", "300");
  settle();
  EXPECT_TRUE(framesOfType(3).empty());
  EXPECT_TRUE(announced_.empty());
  EXPECT_TRUE(store::findAll("DSGroupMsgs").empty());

  test::clock().advance(62.0);
  const auto acks = posted("messageAck");
  ASSERT_EQ(acks.size(), before + 1);
  EXPECT_EQ(acks.back().userInfo["msgState"], "0");
  EXPECT_EQ(acks.back().userInfo["src_id"].get<std::string>().size(), 32u);
}

TEST_F(KKSendMessageManagerTest, WithoutAKnownSelfTheNicknameIsEmpty) {
  EXPECT_EQ(base::parseJson(KKSendMessageManager::singleton().getMsgBody("hi", "group"), false),
            (Json{{"userNickName", ""}, {"content", "hi"}}));
  EXPECT_EQ(KKSendMessageManager::singleton().getMsgBody("hi", "normal"), "hi");
}

TEST_F(KKSendMessageManagerTest, APayloadTravelsOnlyWhenItHasText) {
  signIn();
  int succeeded = 0;
  for (const std::string payload : {"", "{\"type\":\"3\"}"}) {
    KKSendMessageManager::singleton().sendMessage(
        "hi", "1781488800000", "ID" + std::to_string(succeeded), "10001@chat.zorvi",
        "20002@chat.zorvi", "normalchat", "text", "chat", payload, "normal",
        [&] { ++succeeded; }, [](const std::string&) { ADD_FAILURE(); });
  }
  settle();
  EXPECT_EQ(succeeded, 2);
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(decodeChatMsg(frames[0].body)->payload.value_or(""), "");
  EXPECT_EQ(decodeChatMsg(frames[1].body)->payload.value_or(""), "{\"type\":\"3\"}");
  EXPECT_EQ(decodeChatMsg(frames[1].body)->body, "hi");
}

// The server's receipt can be handled on the chat queue before the main queue turns again: the
// row must already be there for it to mark, or it would stay "sending" for good.
TEST_F(KKSendMessageManagerTest, AServerReceiptHandledBeforeTheMainQueueTurnsStillMarksTheRow) {
  signIn();
  ServerReceiptWatcher watcher;
  helper_->xmppStream()->addDelegate(&watcher, helper_->chatQueue());
  KKSendMessageManager::singleton().sendGroupChatTextMsg("在吗", "300");
  // From here until the receipt was handled the main queue does not run.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (framesOfType(3).empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  const auto frames = framesOfType(3);
  ASSERT_EQ(frames.size(), 1u);
  const auto sent = decodeChatMsg(frames[0].body);
  ASSERT_TRUE(sent);
  ChatMsg receipt;
  receipt.msgId = "receipt-1";
  receipt.serverId = "group_300_7";
  receipt.from = "messageack@chat.zorvi";
  receipt.toUser = "10001@chat.zorvi";
  receipt.msgType = "serverAck";
  receipt.msgTime = "1781488800000";
  receipt.body = Json{{"src_id", sent->msgId}}.dump();
  serverSends(receipt);
  const bool handled = watcher.waitForOne();
  settle();
  helper_->xmppStream()->removeDelegate(&watcher);
  ASSERT_TRUE(handled);

  EXPECT_TRUE(storedGroupMessages(sent->msgId).empty());
  const auto rows = storedGroupMessages("group_300_7");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->text("status"), "3");
  EXPECT_EQ(rows[0]->value("serialnumber"), Json(7));
  ASSERT_EQ(announced_.size(), 1u);
}

}  // namespace

}  // namespace kk_send_message_manager_test
