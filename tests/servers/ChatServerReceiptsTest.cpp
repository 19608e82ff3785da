// Receipts go where they belong and never pile up: the chat stand-in keeps a receipt only while
// it is small and the user's receipts are below their bound, hands a backlog of any size over in
// frames the program accepts, and lets a receipt go once the program answers it; the program
// answers the receipts it stored; and the server's own news (a team's) come from the server, so
// the program's receipts for them reach the server instead of a member.

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/Json.h"
#include "chat/transport/KKSendMessageManager.h"
#include "chat/transport/MessageAckService.h"
#include "db/Predicate.h"
#include "db/Store.h"
#include "servers/ProgramOnStandIns.h"
#include "support/RawChatClient.h"
#include "support/RefusedChange.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamRequests.h"
#include "store/StoreSupport.h"

namespace chat_server_receipts_test {

namespace {

using base::Json;
using test::RawChatClient;
using namespace std::chrono_literals;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";

ChatMsg textTo(const std::string& id, const std::string& to, std::string body) {
  ChatMsg message;
  message.msgId = id;
  message.from = "ignored@chat.zorvi";
  message.toUser = to + "@chat.zorvi";
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = std::move(body);
  return message;
}

// A receipt as the program sends it for a message of that id, with `padding` more bytes.
ChatMsg receiptFor(const std::string& msgId, const std::string& to, const char* status,
                   size_t padding = 0) {
  Json body{{"src_id", msgId}, {"received", "true"}, {"msgStatus", status}};
  if (padding > 0) body["x"] = std::string(padding, 'r');
  ChatMsg receipt = textTo(msgId, to, body.dump());
  receipt.msgType = "msgStatus";
  return receipt;
}

}  // namespace

class ChatServerReceiptsTest : public test::StandInTest {
 protected:
  std::unique_ptr<RawChatClient> signedIn(const std::string& user) {
    auto client = std::make_unique<RawChatClient>(servers_->chat().port());
    const auto answer = client->signIn(user, servers_->accounts().issueToken(user));
    EXPECT_TRUE(answer && answer->status == 0) << "sign-in of " << user;
    EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->chat().isOnline(user); }));
    return client;
  }
  // Until the server has handled everything the client sent before (it answers a heartbeat
  // behind the frames that came before it on the same connection).
  static void roundTrip(RawChatClient& client) {
    client.send(encodeChatFrame(ChatHeart{"1"}));
    client.setReadLimit(30s);
    for (auto frame = client.next(); frame; frame = client.next())
      if (frame->type == 4) return;
    ADD_FAILURE() << "no heartbeat answer";
  }
  // A text from A to B, as the chat screen sends it: stored "sending", tracked, sent. Its id.
  static std::string sendText(const char* text) {
    auto& sender = KKSendMessageManager::singleton();
    const std::string id = GameCommon::shareGameCommon().uuid();
    base::JsonRef record = base::makeJsonRef(sender.createMsgDictionarys(
        text, GameCommon::getCurrentTime(), id, "2", "you", kUserB, "normalchat"));
    sender.addNewMessageToTable(*record, "normal");
    MessageAckService::singleton().addMessage(record);
    sender.sendMessage(text, GameCommon::getCurrentTime(), id, std::string(kUserA) + "@chat.zorvi",
                       std::string(kUserB) + "@chat.zorvi", "normalchat", "text", "chat", "",
                       "normal", nullptr, nullptr);
    return id;
  }
  static std::string statusOf(const std::string& id) {
    const auto row = store::findFirst("DSCommonMsgs", store::withMessageId(id));
    return row ? row->text("status") : std::string("(none)");
  }
  // The ids of the messages whose receipts (the server's or a peer's) are kept for the user.
  std::set<std::string> receiptsKeptFor(const std::string& user) const {
    std::set<std::string> ids;
    for (const auto& receipt : servers_->keeper().keptReceipts(user)) {
      const Json body = base::parseJson(receipt.text(serving::msg::kBody)).value_or(Json());
      if (body.is_object()) ids.insert(body.value("src_id", ""));
    }
    return ids;
  }
};

TEST_F(ChatServerReceiptsTest, AFloodOfLargeReceiptsLeavesTheVictimAbleToSignIn) {
  auto attacker = signedIn(kUserA);
  // 72 receipts of 250 KiB for the absent victim: together far beyond a frame.
  for (int i = 0; i < 72; ++i)
    attacker->send(encodeChatFrame(receiptFor("m" + std::to_string(i), kUserB, "Delivered", 250 * 1024)));
  roundTrip(*attacker);
  EXPECT_EQ(servers_->keeper().keptReceiptCount(kUserB), 0);

  test::ProgramOnStandIns victim(*servers_);
  EXPECT_TRUE(victim.signInAs(kUserB)) << "the victim's program could not sign in";
}

TEST_F(ChatServerReceiptsTest, KeptReceiptsAreBoundedAndABacklogComesInFramesTheProgramReads) {
  auto sender = signedIn(kUserA);
  // More small receipts than are kept for one user, and messages making several MiB.
  const int receipts = static_cast<int>(serving::MessageKeeper::kMaxKeptReceiptsPerUser) + 500;
  for (int i = 0; i < receipts; ++i)
    sender->send(encodeChatFrame(receiptFor("r" + std::to_string(i), kUserB, "Delivered")));
  // Several senders, each within his share of what is kept for one user, one after another.
  const int messages = 1200;
  const int perSender = 300;
  std::vector<std::unique_ptr<RawChatClient>> writers;
  for (int i = 0; i < messages; ++i) {
    if (i % perSender == 0) {
      if (!writers.empty()) roundTrip(*writers.back());
      const auto writer = servers_->accounts().create("1380000020" + std::to_string(i / perSender), "86",
                                                      "密码123", base::Json{{"nickname", "写信人"}});
      ASSERT_TRUE(writer);
      writers.push_back(signedIn(writer->userId));
    }
    writers.back()->send(encodeChatFrame(textTo("m" + std::to_string(i), kUserB, std::string(6000, 'x'))));
  }
  roundTrip(*writers.back());
  roundTrip(*sender);
  EXPECT_EQ(servers_->keeper().keptReceiptCount(kUserB),
            serving::MessageKeeper::kMaxKeptReceiptsPerUser);
  ASSERT_EQ(servers_->keeper().keptCount(kUserB), messages);

  // The whole backlog arrives, in order: the sign-in answer, then message frames behind it.
  RawChatClient victim(servers_->chat().port());
  victim.setReadLimit(30s);
  const auto answer = victim.signIn(kUserB, servers_->accounts().issueToken(kUserB));
  ASSERT_TRUE(answer) << "the sign-in answer is not a frame the program reads";
  ASSERT_EQ(answer->status, 0);
  std::vector<std::string> ids;
  int receiptsSeen = 0;
  auto take = [&](const ChatMsg& message) {
    if (message.msgType == "msgStatus") {
      ++receiptsSeen;
    } else {
      ids.push_back(message.msgId);
    }
  };
  for (const ChatMsg& message : answer->msg) take(message);
  EXPECT_LT(ids.size(), static_cast<size_t>(messages)) << "all of it came in the answer";
  while (ids.size() + receiptsSeen <
         static_cast<size_t>(messages) + serving::MessageKeeper::kMaxKeptReceiptsPerUser) {
    const auto message = victim.nextMsg();
    ASSERT_TRUE(message) << ids.size() << " messages and " << receiptsSeen << " receipts came";
    take(*message);
  }
  ASSERT_EQ(ids.size(), static_cast<size_t>(messages));
  for (int i = 0; i < messages; ++i) ASSERT_EQ(ids[i], "m" + std::to_string(i));
}

TEST_F(ChatServerReceiptsTest, TheProgramAnswersTheReceiptsItStoredSoTheyAreKeptNoLonger) {
  test::ProgramOnStandIns program(*servers_);
  ASSERT_TRUE(program.signInAs(kUserA));
  // Three texts to the absent B, as the chat screen sends them; each reaches the server.
  for (const char* text : {"一", "二", "三"}) sendText(text);
  ASSERT_TRUE(test::pumpMainUntil([&] {
    base::drainAllLoops();
    return servers_->keeper().keptCount(kUserB) == 3 &&
           servers_->keeper().keptReceiptCount(kUserA) == 0;
  })) << "the server's receipts were not answered";
  program.disconnect();
  // Nothing of A's program is still on its way: A is away, not about to sign in again.
  ASSERT_TRUE(test::answerEveryRequest());
  // A's rows now go by the ids the server gave them.
  std::vector<std::string> rows;
  for (const auto& message : servers_->keeper().kept(kUserB))
    rows.push_back(message.text(serving::msg::kServerId));
  for (const std::string& id : rows) ASSERT_EQ(statusOf(id), "3") << id;

  // B reads them and says so while A is away: the receipts are kept for A.
  auto b = signedIn(kUserB);
  for (const std::string& id : rows) b->send(encodeChatFrame(receiptFor(id, kUserA, "Displayed")));
  roundTrip(*b);
  ASSERT_EQ(servers_->keeper().keptReceiptCount(kUserA), 3);

  // A's program comes back: it stores them, then answers them, and they leave (no heartbeat
  // has passed: time stands still here).
  ASSERT_TRUE(program.connect());
  bool storedFirst = true;
  EXPECT_TRUE(test::pumpMainUntil([&] {
    base::drainAllLoops();
    const bool gone = servers_->keeper().keptReceiptCount(kUserA) == 0;
    if (gone)
      for (const std::string& id : rows) storedFirst = storedFirst && statusOf(id) == "4";
    return gone;
  })) << servers_->keeper().keptReceiptCount(kUserA) << " receipts still kept";
  EXPECT_TRUE(storedFirst);
  for (const std::string& id : rows) EXPECT_EQ(statusOf(id), "4");
  // Nothing went back to B.
  b->setReadLimit(300ms);
  EXPECT_FALSE(b->nextMsg());
}

// The server's receipt of a sent message is answered only once the message's "3" and the server's
// id are stored: a save that fails (as a full disk, or an end of the program between the two,
// would leave it) keeps the receipt on the server, which hands it over again at the next sign-in.
TEST_F(ChatServerReceiptsTest, AServerReceiptWhoseSaveFailedStaysKeptAndComesAgain) {
  test::ProgramOnStandIns program(*servers_);
  ASSERT_TRUE(program.signInAs(kUserA));
  const std::string refusedId = GameCommon::shareGameCommon().uuid();
  {
    // The store refuses the delivered status of that one message.
    test::RefusedChange refused(store::current()->path(),
                                fmt::format("BEFORE UPDATE ON DSCommonMsgs WHEN NEW.status = '3' "
                                            "AND OLD.messageuuid = '{}'",
                                            refusedId));
    auto& sender = KKSendMessageManager::singleton();
    base::JsonRef record = base::makeJsonRef(sender.createMsgDictionarys(
        "一", GameCommon::getCurrentTime(), refusedId, "2", "you", kUserB, "normalchat"));
    sender.addNewMessageToTable(*record, "normal");
    MessageAckService::singleton().addMessage(record);
    sender.sendMessage("一", GameCommon::getCurrentTime(), refusedId,
                       std::string(kUserA) + "@chat.zorvi", std::string(kUserB) + "@chat.zorvi",
                       "normalchat", "text", "chat", "", "normal", nullptr, nullptr);
    // A second one behind it is stored and answered: by then the first one's answer, had it
    // gone, would have arrived before it.
    const std::string laterId = sendText("二");
    ASSERT_TRUE(test::pumpMainUntil([&] {
      base::drainAllLoops();
      return statusOf(laterId) != "2" && receiptsKeptFor(kUserA).count(laterId) == 0 &&
             servers_->keeper().keptCount(kUserB) == 2;
    })) << "the second message's receipt was not answered";
    EXPECT_EQ(statusOf(refusedId), "2");
    EXPECT_EQ(receiptsKeptFor(kUserA), std::set<std::string>{refusedId})
        << "the receipt of a message whose save failed was answered";
    program.disconnect();
  }

  // With the store writing again, the next sign-in brings the receipt back: stored, then answered.
  ASSERT_TRUE(program.connect());
  std::string serverId;
  for (const auto& message : servers_->keeper().kept(kUserB))
    if (message.text(serving::msg::kMsgId) == refusedId)
      serverId = message.text(serving::msg::kServerId);
  ASSERT_FALSE(serverId.empty());
  EXPECT_TRUE(test::pumpMainUntil([&] {
    base::drainAllLoops();
    return receiptsKeptFor(kUserA).empty();
  })) << "the receipt handed over again was not answered";
  EXPECT_EQ(statusOf(serverId), "3");
}

// The same for a peer's receipt: B's "read" of a message whose save fails stays kept for A until
// A stores it.
TEST_F(ChatServerReceiptsTest, APeersReceiptWhoseSaveFailedStaysKeptAndComesAgain) {
  test::ProgramOnStandIns program(*servers_);
  ASSERT_TRUE(program.signInAs(kUserA));
  sendText("一");
  sendText("二");
  ASSERT_TRUE(test::pumpMainUntil([&] {
    base::drainAllLoops();
    return servers_->keeper().keptCount(kUserB) == 2 && receiptsKeptFor(kUserA).empty();
  }));
  // A's rows go by the server's ids now.
  const auto kept = servers_->keeper().kept(kUserB);
  const std::string refusedId = kept[0].text(serving::msg::kServerId);
  const std::string laterId = kept[1].text(serving::msg::kServerId);
  ASSERT_EQ(statusOf(refusedId), "3");

  auto b = signedIn(kUserB);
  {
    test::RefusedChange refused(store::current()->path(),
                                fmt::format("BEFORE UPDATE ON DSCommonMsgs WHEN NEW.status = '4' "
                                            "AND OLD.messageuuid = '{}'",
                                            refusedId));
    // Read, in this order: the second one's answer comes behind where the first one's would.
    for (const std::string& id : {refusedId, laterId})
      b->send(encodeChatFrame(receiptFor(id, kUserA, "Displayed")));
    ASSERT_TRUE(test::pumpMainUntil([&] {
      base::drainAllLoops();
      return statusOf(laterId) == "4" && receiptsKeptFor(kUserA).count(laterId) == 0;
    })) << "the second receipt was not stored and answered";
    EXPECT_EQ(statusOf(refusedId), "3");
    EXPECT_EQ(receiptsKeptFor(kUserA), std::set<std::string>{refusedId})
        << "the receipt whose save failed was answered";
    program.disconnect();
  }

  ASSERT_TRUE(program.connect());
  EXPECT_TRUE(test::pumpMainUntil([&] {
    base::drainAllLoops();
    return receiptsKeptFor(kUserA).empty();
  })) << "the receipt handed over again was not answered";
  EXPECT_EQ(statusOf(refusedId), "4");
}

TEST_F(ChatServerReceiptsTest, ATeamsNewsComeFromTheServerAndTheProgramsReceiptsReachIt) {
  const auto third = servers_->accounts().create("13800000099", "86", "密码123",
                                                Json{{"nickname", "丙"}});
  ASSERT_TRUE(third);
  const std::string userC = third->userId;
  const Json ranked{{"constId", "3"}, {"mask", "5"}, {"type", "1"}, {"value", "排位"}};
  auto tokenOf = [&](const std::string& user) { return servers_->accounts().issueToken(user); };
  auto memberIdOf = [&](const std::string& room, const std::string& user) {
    const Reply team = call("266", Json{{"roomId", room}, {"gameid", "2"}}, tokenOf(user));
    EXPECT_TRUE(team.ok);
    return GameCommon::fieldText(team.entity, "myMemberId");
  };
  struct Case {
    const char* what;
    // What A or C does to the team that B is in.
    std::function<void(const std::string& room)> act;
  };
  const Case cases[] = {
      {"C leaves",
       [&](const std::string& room) {
         ASSERT_TRUE(call("269", Json{{"roomId", room}, {"gameid", "2"}, {"memberId", memberIdOf(room, userC)}},
                          tokenOf(userC))
                         .ok);
       }},
      {"A removes C",
       [&](const std::string& room) {
         ASSERT_TRUE(call("268", Json{{"roomId", room}, {"gameid", "2"}, {"memberId", memberIdOf(room, userC)}},
                          tokenOf(kUserA))
                         .ok);
       }},
      {"A dissolves the team",
       [&](const std::string& room) {
         ASSERT_TRUE(call("270", Json{{"roomId", room}, {"gameid", "2"}}, tokenOf(kUserA)).ok);
       }},
  };
  test::ProgramOnStandIns program(*servers_);
  ASSERT_TRUE(program.signInAs(kUserB));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string room = servers_->teams().createTeam("2", kUserA, "c1001", "来打排位", ranked, 5,
                                                          1781488000000);
    ASSERT_TRUE(servers_->teams().addMember("2", room, kUserB, "c1002"));
    ASSERT_TRUE(servers_->teams().addMember("2", room, userC, "c1003"));
    const int64_t receiptsForA = servers_->keeper().keptReceiptCount(kUserA);
    const int64_t receiptsForC = servers_->keeper().keptReceiptCount(userC);
    c.act(room);
    // The news came from the server's own sender, and B's program's receipt removed them.
    bool fromServer = true;
    for (const auto& message : servers_->keeper().kept(kUserB))
      fromServer = fromServer && message.text(serving::msg::kFrom) ==
                                     std::string(serving::StandInChatServer::kNoticeSender) + "@chat.zorvi";
    EXPECT_TRUE(fromServer);
    EXPECT_TRUE(test::pumpMainUntil([&] {
      base::drainAllLoops();
      return servers_->keeper().keptCount(kUserB) == 0;
    })) << "the news stay kept for B";
    // No member was sent a receipt for them.
    EXPECT_EQ(servers_->keeper().keptReceiptCount(kUserA), receiptsForA);
    EXPECT_EQ(servers_->keeper().keptReceiptCount(userC), receiptsForC);
  }
  // So B's next sign-in hands nothing over.
  program.disconnect();
  base::log::takeCaptured();
  ASSERT_TRUE(program.connect());
  EXPECT_EQ(base::log::takeCaptured().find("kept messages handed over"), std::string::npos);
}

}  // namespace chat_server_receipts_test
