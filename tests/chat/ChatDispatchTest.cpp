/*
 * Follows a message's acknowledgement through the chat code, then checks the plain request call.
 * The handler turns the server's answer into a change of the stored record and a "messageAck"
 * notification; the ack service takes the same notification to drop what is still pending.
 * Receipts for the other side are built from the user and domain in the defaults. The notification
 * centre, the defaults, the singletons and the server address in the environment are shared by the
 * whole process, so what one test leaves there is seen by the next.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"

#include "base/NotificationCenter.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/AckMessageBaseHandler.h"
#include "chat/dispatch/MessageHandlerFactory.h"
#include "chat/dispatch/ServerAckHandler.h"
#include "chat/transport/MessageAckService.h"
#include "chat/transport/MessageStanza.h"
#include "net/RequestForResultManager.h"
#include "store/LocalStoreFixture.h"
#include "support/TestEnvironment.h"

namespace chat_dispatch_test {

namespace {

using Json = base::Json;

// Every "messageAck" posted while it lives.
class AckRecorder {
 public:
  // The observer holds a plain pointer to this recorder, so the destructor must remove it, or a
  // later post would write into an object that is gone. Each case makes its own recorder and so
  // sees only its own posts.
  AckRecorder() {
    base::NotificationCenter::defaultCenter().addObserver(
        this, "messageAck", nullptr,
        [this](const base::Notification& note) { infos.push_back(note.userInfo); });
  }
  ~AckRecorder() { base::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<Json> infos;
};

}  // namespace

class ServerAckHandlerTest : public LocalStoreTest {};

// The src_id in the msg text finds the record by messageuuid. Its status goes from 2 to 3, and a
// server id, if there is one, replaces messageuuid: a1 with s9 is afterwards found as s9. The
// notification carries the parsed body plus msgState and any serverId. A body that cannot be
// parsed or has no src_id changes nothing and posts nothing, even with a server id beside it.
TEST_F(ServerAckHandlerTest, MarksTheMessageDeliveredTakesTheServerIdAndAnnouncesIt) {
  struct Case {
    const char* name;
    Json dict;
    std::optional<Json> announced;
    // The id under which the record is to be found afterwards: the server's if one was taken over,
    // otherwise the message's own.
    const char* storedId;
    const char* storedStatus;
  };
  const std::vector<Case> cases = {
      {"single quotes and a server id",
       {{"sender", "messageack"}, {"msgId", "r1"}, {"msg", "{'src_id':'a1'}"}, {"serverid", "s9"}},
       Json{{"src_id", "a1"}, {"msgState", "3"}, {"serverId", "s9"}}, "s9", "3"},
      {"no server id",
       {{"sender", "messageack"}, {"msgId", "r2"}, {"msg", "{\"src_id\":\"a2\"}"}},
       Json{{"src_id", "a2"}, {"msgState", "3"}}, "a2", "3"},
      {"body not JSON", {{"msg", "src_id=a3"}, {"serverid", "s3"}}, std::nullopt, "a3", "2"},
      {"no src_id", {{"msg", "{'x':'a4'}"}, {"serverid", "s4"}}, std::nullopt, "a4", "2"},
      {"blanks around the id",
       {{"sender", "messageack"}, {"msgId", "r5"}, {"msg", "{'src_id':' a5 '}"}, {"serverid", "s5"}},
       Json{{"src_id", " a5 "}, {"msgState", "3"}, {"serverId", "s5"}}, "s5", "3"},
      {"an escaped id",
       {{"sender", "messageack"}, {"msgId", "r6"}, {"msg", R"({"src_id":"a\u0036"})"}},
       Json{{"src_id", "a6"}, {"msgState", "3"}}, "a6", "3"},
      {"another key beside",
       {{"sender", "messageack"}, {"msgId", "r7"}, {"msg", R"({"src_id":"a7","x":"1"})"}},
       Json{{"src_id", "a7"}, {"x", "1"}, {"msgState", "3"}}, "a7", "3"},
  };
  for (const char* id : {"a1", "a2", "a3", "a4", "a5", "a6", "a7"})
    put("DSCommonMsgs", {{"messageuuid", id}, {"sender", "you"}, {"status", "2"}});

  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    AckRecorder recorder;
    ServerAckHandler::sharedServerAckHandler()->onMessage(MessageStanza(), c.dict);
    // Runs whatever the handler has queued; without it an empty recorder would not prove that
    // nothing is announced.
    base::drainAllLoops();
    if (c.announced) {
      ASSERT_EQ(recorder.infos.size(), 1u);
      EXPECT_EQ(recorder.infos[0], *c.announced);
    } else {
      EXPECT_TRUE(recorder.infos.empty());
    }
    auto record = store::findFirst("DSCommonMsgs", store::same("messageuuid", c.storedId));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->text("status"), c.storedStatus);
  }
}

// For a group the word goes in after the at sign, so @chat.zorvi becomes @group.chat.zorvi; for a
// normal chat the domain stays as it is. The whole text is compared, including the order of the
// attributes and of the body's keys.
TEST(AckMessageBaseHandlerTest, ReceiptsAreAddressedByKind) {
  base::UserDefaults::standard().setString("MyUserId", "10001");
  base::UserDefaults::standard().setString("domain", "@chat.zorvi");
  const MessageStanza receipt = AckMessageBaseHandler::makeReceipt(
      "20002" + AckMessageBaseHandler::getDomain("@chat.zorvi", "group"), "m1");
  EXPECT_EQ(receipt.compactString(),
            "<message type=\"normal\" to=\"20002@group.chat.zorvi\" from=\"10001@chat.zorvi\" "
            "msgtype=\"msgStatus\" fileType=\"text\" id=\"m1\"><body>"
            "{\"msgStatus\":\"Delivered\",\"received\":\"true\",\"src_id\":\"m1\"}"
            "</body></message>");
  EXPECT_EQ(AckMessageBaseHandler::getDomain("@chat.zorvi", "normal"), "@chat.zorvi");
}

// A receipt comes from the user and domain the defaults hold when it is made, however many were
// made before under other ones.
TEST(AckMessageBaseHandlerTest, AReceiptComesFromTheUserAndDomainOfTheDefaultsOfItsTime) {
  struct Case {
    const char* user;
    const char* domain;
    const char* from;
  };
  // First the user changes alone, then the domain alone, and then the first pair returns, so a
  // sender remembered from an earlier receipt would show up in one of the steps.
  const Case cases[] = {
      {"10001", "@chat.zorvi", "10001@chat.zorvi"},
      {"10002", "@chat.zorvi", "10002@chat.zorvi"},
      {"10002", "@other.zorvi", "10002@other.zorvi"},
      {"10001", "@chat.zorvi", "10001@chat.zorvi"},
  };
  auto& defaults = base::UserDefaults::standard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    defaults.setString("MyUserId", c.user);
    defaults.setString("domain", c.domain);
    for (int again = 0; again < 2; ++again) {
      EXPECT_EQ(AckMessageBaseHandler::makeReceipt("20002@chat.zorvi", "m1").from(), c.from);
    }
  }
  // With neither value set the sender is empty, not a bare domain or the last one used.
  defaults.removeObjectForKey("MyUserId");
  defaults.removeObjectForKey("domain");
  EXPECT_EQ(AckMessageBaseHandler::makeReceipt("20002@chat.zorvi", "m1").from(), "");
}

// The body is parsed again and compared as JSON, so the way a character is escaped does not matter
// as long as the id comes back whole. The third id would end its string early if it were pasted in
// as it is.
TEST(AckMessageBaseHandlerTest, AReceiptBodyCarriesAnyIdAsItCame) {
  // Ids come from the peer: quotes, backslashes and control bytes stay inside the id's text.
  for (const std::string id : {"m1", "a\"b", "x\\\"}, \"received\":\"false", "tab\there", "玩家-7"}) {
    const MessageStanza receipt = AckMessageBaseHandler::makeReceipt("20002@chat.zorvi", id);
    const std::optional<Json> body = base::parseJson(receipt.body(), false);
    ASSERT_TRUE(body) << id;
    EXPECT_EQ(*body, (Json{{"src_id", id}, {"received", "true"}, {"msgStatus", "Delivered"}}))
        << receipt.body();
  }
}

TEST(MessageAckServiceTest, AReceiptClearsEveryEntryOfItsMessage) {
  // The service is shared, so the count of 3 below holds only if nothing was pending before.
  auto& service = MessageAckService::singleton();
  service.addMessage(base::makeJsonRef(Json{{"messageuuid", "a1"}}));
  // Moving the clock gives the entries different times. The message sent again is an entry of its
  // own, which makes three.
  test::clock().advance(0.01);
  service.addMessage(base::makeJsonRef(Json{{"messageuuid", "b2"}}));
  test::clock().advance(0.01);
  service.addMessage(base::makeJsonRef(Json{{"messageuuid", "a1"}}));  // sent again
  ASSERT_EQ(service.pendingCount(), 3u);

  base::NotificationCenter::defaultCenter().post("messageAck", nullptr, Json{{"src_id", "a1"}});
  // Both entries of a1 are gone and b2 is left. The count is read right after the post, so the
  // service must act within it. An unknown id, as in the next post, removes nothing.
  EXPECT_EQ(service.pendingCount(), 1u);
  base::NotificationCenter::defaultCenter().post("messageAck", nullptr, Json{{"src_id", "zz"}});
  EXPECT_EQ(service.pendingCount(), 1u);
}

TEST(RequestForResultManagerTest, TheValueFormAnswersOnTheMainQueueWithTheEntityOrTheError) {
  auto& manager = RequestForResultManager::singleton();
  std::vector<std::string> calls;
  auto run = [&] {
    manager.requestResult(
        Json{{"method", "116"}},
        [&](const Json& entity) { calls.push_back("ok " + entity.dump()); },
        [&](const Json& error) {
          // An answer from the server has its code under errorcode; a request that got no answer
          // has it under failErrorCode, here -1.
          calls.push_back("fail " + error.value("errorcode", error.value("failErrorCode", "")));
        });
  };

  // The tests leave the application server on a closed loopback port: the request fails, on
  // the main queue, as a server that could not be reached.
  run();
  EXPECT_TRUE(calls.empty());  // never inline
  EXPECT_TRUE(test::pumpMainUntil([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, (std::vector<std::string>{"fail -1"}));

  // The envelope goes as it is; the entity, or the answer's error dictionary, comes back.
  const std::string closedServer = std::getenv("ZORVI_APP_SERVER");
  test::FakeAppServer server;
  // The manager has already used the closed address in this test, so it must take up the new one
  // for the next request.
  setenv("ZORVI_APP_SERVER", server.baseUrl().c_str(), 1);
  server.answerOnce("116", test::FakeAppServer::Answer::entity(Json{{"address", "h:1"}}));
  server.answerOnce("116", test::FakeAppServer::Answer::entity(nullptr, "9"));
  calls.clear();
  // One request at a time keeps the order certain: the first takes the entity and the second the
  // error 9. Right after run the count is still sent - 1, as the answer comes only once the main
  // queue is pumped.
  for (size_t sent = 1; sent <= 2; ++sent) {
    run();
    EXPECT_EQ(calls.size(), sent - 1);
    EXPECT_TRUE(test::pumpMainUntil([&] { return calls.size() == sent; }));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"ok {\"address\":\"h:1\"}", "fail 9"}));
  const auto requests = server.requests("116");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].envelope, (Json{{"method", "116"}}));
  setenv("ZORVI_APP_SERVER", closedServer.c_str(), 1);
}

}  // namespace chat_dispatch_test
