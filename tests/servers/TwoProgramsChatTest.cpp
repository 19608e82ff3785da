// Two programs signed in from the stand-in's command line as the two demo users, each a process
// of its own with its own home, chat through the stand-in servers: A's text reaches B from A, A's
// record turns "3" on the server's receipt, and a text sent while B's program is closed reaches
// it when it opens again, also after the stand-in restarted.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/Folders.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatFrame.h"
#include "chat/transport/ChatWireMessages.h"
#include "servers/ChildProcess.h"
#include "support/RawChatClient.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace two_programs_chat_test {

namespace {

namespace fs = std::filesystem;

using test::RawChatClient;

constexpr const char* kUserA = "10001";
constexpr const char* kUserB = "10002";

class TwoProgramsChatTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    homeA_ = stateFolder_.parent_path() / (stateFolder_.filename().string() + "-home-a");
    homeB_ = stateFolder_.parent_path() / (stateFolder_.filename().string() + "-home-b");
  }
  void TearDown() override {
    StandInTest::TearDown();
    fs::remove_all(homeA_);
    fs::remove_all(homeB_);
  }

  // `zorvi-servers --sign-in PHONE` for the home; the token it printed.
  std::string signInFromTheCommandLine(const fs::path& home, const std::string& phone,
                                       const std::string& userId) {
    test::ChildProcess command(
        ZORVI_SERVERS_PROGRAM, {"--sign-in", phone},
        {{"ZORVI_HOME", home.string()},
         {"ZORVI_SERVERS_HOME", stateFolder_.string()},
         {"ZORVI_SERVERS_CHAT_PORT", std::to_string(servers_->chat().port())}});
    EXPECT_TRUE(command.started());
    EXPECT_EQ(command.waitForLine("userid "), "userid " + userId);
    const std::string token = command.waitForLine("token ").value_or("token ").substr(6);
    EXPECT_EQ(command.wait(), 0);
    EXPECT_GE(token.size(), 32u);
    return token;
  }

  std::unique_ptr<test::ChildProcess> startProgram(const fs::path& home) {
    auto program = std::make_unique<test::ChildProcess>(
        ZORVI_CHAT_PEER_CLIENT, std::vector<std::string>{std::to_string(servers_->chat().port())},
        std::map<std::string, std::string>{{"ZORVI_HOME", home.string()},
                                           {"ZORVI_APP_SERVER", servers_->app().baseUrl()}});
    EXPECT_TRUE(program->started());
    EXPECT_TRUE(program->waitForLine("connected")) << "the program did not sign in to the chat";
    return program;
  }

  fs::path homeA_;
  fs::path homeB_;
};

TEST_F(TwoProgramsChatTest, TextsReachTheOtherUserNowOrWhenHisProgramOpens) {
  const std::string tokenA = signInFromTheCommandLine(homeA_, "13800000001", kUserA);
  const std::string tokenB = signInFromTheCommandLine(homeB_, "13800000002", kUserB);
  // The command wrote the session into the program's settings under its home.
  base::UserDefaults settings(homeA_ / "Library" / "Preferences" / "com.zorvi.app.plist");
  EXPECT_EQ(settings.stringForKey("MyUserId"), kUserA);
  EXPECT_EQ(settings.stringForKey("MyToken"), tokenA);

  auto programB = startProgram(homeB_);
  auto programA = startProgram(homeA_);
  ASSERT_TRUE(programA->started() && programB->started());

  // Live: B gets the text from A; A's record is marked reached by the server.
  programA->write(std::string("send ") + kUserB + " 今晚开黑吗？");
  const auto sent = programA->waitForLine("sent ");
  ASSERT_TRUE(sent);
  const std::string firstId = sent->substr(5);
  EXPECT_EQ(programB->waitForLine("received "),
            std::string("received ") + kUserA + " 今晚开黑吗？");
  EXPECT_EQ(programA->waitForLine("ack " + firstId + " "), "ack " + firstId + " 3");

  // B's program closes; the next text is kept for him and still acknowledged to A.
  programB->closeInput();
  EXPECT_TRUE(programB->waitForEnd());
  programB.reset();
  EXPECT_TRUE(test::pumpMainUntil([&] { return !servers_->chat().isOnline(kUserB); }));
  programA->write(std::string("send ") + kUserB + " 明天见");
  const auto keptSent = programA->waitForLine("sent ");
  ASSERT_TRUE(keptSent);
  const std::string keptId = keptSent->substr(5);
  EXPECT_EQ(programA->waitForLine("ack " + keptId + " "), "ack " + keptId + " 3");
  programA.reset();

  // The stand-in restarts; B's program opens again and gets what was kept, once.
  restart();
  programB = startProgram(homeB_);
  EXPECT_EQ(programB->waitForLine("received "), std::string("received ") + kUserA + " 明天见");
  // Kept until B's program acknowledges it.
  EXPECT_TRUE(test::pumpMainUntil([&] { return servers_->keeper().kept(kUserB).empty(); }));

  const std::string log = base::log::takeCaptured();
  EXPECT_NE(log.find("chat server: user 10002 signed in, 1 kept messages handed over"),
            std::string::npos);
  for (const std::string& token : {tokenA, tokenB}) EXPECT_EQ(log.find(token), std::string::npos);
}

ChatMsg textTo(const std::string& id, const std::string& from, const std::string& to,
               const std::string& body) {
  ChatMsg message;
  message.msgId = id;
  message.from = from;
  message.toUser = to;
  message.msgType = "normalchat";
  message.msgTime = "1781488800000";
  message.body = body;
  return message;
}

TEST_F(TwoProgramsChatTest, TheServerStampsTheSenderAndAnswersWithItsReceipt) {
  RawChatClient a(servers_->chat().port());
  RawChatClient b(servers_->chat().port());
  ASSERT_EQ(
      a.signIn(kUserA, servers_->accounts().issueToken(kUserA)).value_or(ChatOfflineMsg{9}).status,
      0);
  ASSERT_EQ(
      b.signIn(kUserB, servers_->accounts().issueToken(kUserB)).value_or(ChatOfflineMsg{9}).status,
      0);

  // A claims to be B: the relayed message carries A's signed-in address and the server's id.
  a.send(encodeChatFrame(textTo("m-1", "10002@chat.zorvi", "10002@chat.zorvi/phone", "假冒")));
  const auto relayed = b.nextMsg();
  ASSERT_TRUE(relayed);
  EXPECT_EQ(relayed->from, "10001@chat.zorvi");
  EXPECT_EQ(relayed->msgId, "m-1");
  EXPECT_EQ(relayed->body, "假冒");
  ASSERT_TRUE(relayed->serverId);

  const auto receipt = a.nextMsg();
  ASSERT_TRUE(receipt);
  EXPECT_EQ(receipt->from, "messageack@chat.zorvi");
  EXPECT_EQ(receipt->toUser, "10001@chat.zorvi");
  EXPECT_EQ(receipt->msgType, "serverAck");
  EXPECT_EQ(base::parseJson(receipt->body, false), (base::Json{{"src_id", "m-1"}}));
  EXPECT_EQ(receipt->serverId, relayed->serverId);
  EXPECT_NE(receipt->msgId, "m-1");

  // Receipts to the server, group messages and messages to nobody are not relayed and get no
  // receipt; a heartbeat comes back unchanged, so it is the next frame A reads.
  a.send(encodeChatFrame(textTo("r-1", "10001@chat.zorvi", "messageack@chat.zorvi", "{}")));
  a.send(encodeChatFrame(textTo("g-1", "10001@chat.zorvi", "300@group.chat.zorvi", "群")));
  a.send(encodeChatFrame(textTo("x-1", "10001@chat.zorvi", "99999@chat.zorvi", "谁")));
  a.send(encodeChatFrame(ChatHeart{"ping-1"}));
  const auto echo = a.next();
  ASSERT_TRUE(echo);
  EXPECT_EQ(echo->type, 4);
  EXPECT_EQ(decodeChatHeart(echo->body), ChatHeart{"ping-1"});
  EXPECT_TRUE(servers_->keeper().kept("99999").empty());
}

TEST_F(TwoProgramsChatTest, TheChatServerSignsInOnlyWithTheUsersOwnToken) {
  const std::string tokenA = servers_->accounts().issueToken(kUserA);
  const std::string tokenB = servers_->accounts().issueToken(kUserB);
  struct Case {
    std::string what;
    std::string user;
    std::string token;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"its own token", kUserA, tokenA, 0},
      {"another user's token", kUserA, tokenB, 1},
      {"no token", kUserA, "", 1},
      {"a token never issued", kUserB, tokenA + "0", 1},
      {"an unknown user", "99999", tokenA, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawChatClient client(servers_->chat().port());
    const auto answer = client.signIn(c.user, c.token);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(answer->jid.value_or(""), c.user + "@chat.zorvi/123456789101112");
    } else {
      // A refused connection may not send: its message is dropped without a receipt.
      client.send(encodeChatFrame(textTo("m", c.user + "@chat.zorvi", "10002@chat.zorvi", "x")));
      EXPECT_FALSE(client.nextMsg());
    }
  }
  EXPECT_TRUE(servers_->keeper().kept(kUserB).empty());
  const std::string log = base::log::takeCaptured();
  EXPECT_NE(log.find("chat server: sign-in refused for user \"10001\""), std::string::npos);
  for (const std::string& token : {tokenA, tokenB}) EXPECT_EQ(log.find(token), std::string::npos);
}

}  // namespace

}  // namespace two_programs_chat_test
