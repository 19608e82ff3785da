// Receipts that only their rightful senders may give: a peer's delivery and read receipts act on
// messages sent to that peer, the server's receipt only when the server's own sender gives it.
// Each case is delivered over the real connection, next to the rightful receipt as a control.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "db/Context.h"
#include "store/StoreSupport.h"

namespace forged_receipts_test {

namespace {

using Json = base::Json;

}  // namespace

class ForgedReceiptsTest : public MessageHandlersTest {
 protected:
  // One of this user's own one-to-one messages, sent to `receiver` and not yet answered ("2"),
  // with the conversation row that shows it.
  static void storeSent(const std::string& msgId, const std::string& receiver) {
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto message = context.create(store::kCommonMsgs);
      message->set("messageuuid", msgId);
      message->set("sender", "you");
      message->set("receiver", receiver);
      message->set("msgType", "normalchat");
      message->set("status", "2");
      auto row = context.create(store::kThumbMsgs);
      row->set("messageuuid", msgId);
      row->set("sender", receiver);
      row->set("msgType", "normalchat");
      row->set("status", "2");
    }));
  }
  static db::RecordPtr stored(const std::string& msgId) {
    return store::findFirst(store::kCommonMsgs, store::withMessageId(msgId));
  }
  static std::string rowStatus(const std::string& receiver) {
    auto row = store::findFirst(store::kThumbMsgs, store::same("sender", receiver));
    return row ? row->text("status") : "";
  }
};

TEST_F(ForgedReceiptsTest, AReadReceiptActsOnlyOnAMessageSentToItsSender) {
  storeSent("to-peer", "20002");
  watch({"messageAck"});
  signIn();
  auto receipt = [](const std::string& id, const std::string& sender) {
    ChatMsg msg = message("msgStatus", id, sender);
    msg.body = R"({"src_id":"to-peer","received":"true","msgStatus":"Displayed"})";
    return msg;
  };

  // A third user names the message: nothing changes, nobody is told.
  deliver({receipt("r1", "20003")});
  ASSERT_TRUE(stored("to-peer"));
  EXPECT_EQ(stored("to-peer")->text("status"), "2");
  EXPECT_EQ(rowStatus("20002"), "2");
  EXPECT_TRUE(posts("messageAck").empty());

  // The peer it went to.
  deliver({receipt("r2", "20002")});
  EXPECT_EQ(stored("to-peer")->text("status"), "4");
  EXPECT_EQ(rowStatus("20002"), "4");
  ASSERT_EQ(posts("messageAck").size(), 1u);
  EXPECT_EQ(posts("messageAck")[0].userInfo["msgState"], "4");
}

TEST_F(ForgedReceiptsTest, AReceiptCannotMoveAMessageTheReceiptSenderSentHimself) {
  // The peer's own message to this user (received, so it has the peer as sender).
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    auto message = context.create(store::kCommonMsgs);
    message->set("messageuuid", "from-peer");
    message->set("sender", "20002");
    message->set("receiver", "20002");
    message->set("status", "1");
  }));
  signIn();
  ChatMsg msg = message("msgStatus", "r1", "20002");
  msg.body = R"({"src_id":"from-peer","received":"true","msgStatus":"Displayed"})";
  deliver({msg});
  ASSERT_TRUE(stored("from-peer"));
  EXPECT_EQ(stored("from-peer")->text("status"), "1");
}

TEST_F(ForgedReceiptsTest, AServerReceiptKindFromAUserChangesNothing) {
  storeSent("mine", "20002");
  watch({"messageAck"});
  signIn();
  auto receipt = [](const std::string& id, const std::string& sender) {
    ChatMsg msg = message("serverAck", id, sender);
    msg.serverId = "server-7";
    msg.body = R"({"src_id":"mine"})";
    return msg;
  };

  deliver({receipt("a1", "20003")});
  ASSERT_TRUE(stored("mine")) << "the message was renamed";
  EXPECT_EQ(stored("mine")->text("status"), "2");
  EXPECT_EQ(stored("mine")->text("messageuuid"), "mine");
  EXPECT_TRUE(posts("messageAck").empty());
  // Still acknowledged to its sender, as every message is.
  EXPECT_EQ(receiptsFor("a1").size(), 1u);

  // The server's own receipt.
  deliver({receipt("a2", ServerAckHandler::kServerReceiptSender)});
  ASSERT_TRUE(stored("server-7"));
  EXPECT_EQ(stored("server-7")->text("status"), "3");
  EXPECT_FALSE(posts("messageAck").empty());
}

}  // namespace forged_receipts_test
