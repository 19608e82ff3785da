// A sender killed (SIGKILL) while its program handles the chat server's receipt of a message, and
// launched again on the same home: the message ends delivered ("3") under the server's id, and
// the tracker's time passing after the launch does not fail it ("0"), since its recipient holds
// it. The kill falls at a step of the receipt's handling: just before the message's status and
// the server's id are stored (the server, never answered, hands the receipt over again at the
// next sign-in), or once they are stored and before the receipt is answered (the row is right
// already, and the receipt handed over again finds nothing left to change). The sender is the
// soak's client program, stopped at the step by its "stop" command and killed there.

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Json.h"
#include "servers/ChildProcess.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace sender_killed_at_the_server_receipt_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSender = "10001";
constexpr const char* kRecipient = "10002";
constexpr const char* kGroup = "300";

// The sender's program on its home; killed and reaped when this goes.
class Sender {
 public:
  Sender(serving::StandInServers& servers, const fs::path& home) {
    char start[32];
    std::snprintf(start, sizeof start, "%.3f", base::now());
    process_ = std::make_unique<test::ChildProcess>(
        ZORVI_SOAK_PEER_CLIENT,
        std::vector<std::string>{std::to_string(servers.chat().port()), kSender,
                                 servers.accounts().issueToken(kSender), start},
        std::map<std::string, std::string>{{"ZORVI_HOME", home.string()},
                                           {"ZORVI_APP_SERVER", servers.app().baseUrl()}});
  }

  bool started() const { return process_->started(); }
  test::ChildProcess& process() { return *process_; }

  // The lines the command answered with, before its "done"; nothing when it never finished.
  std::optional<std::vector<std::string>> command(const std::string& line) {
    process_->write(line);
    if (!process_->waitForLine("done")) {
      ADD_FAILURE() << "the sender never finished \"" << line << "\"";
      return std::nullopt;
    }
    std::vector<std::string> answer;
    const auto& lines = process_->lines();
    size_t at = next_;
    for (; at < lines.size() && lines[at] != "done"; ++at) answer.push_back(lines[at]);
    next_ = at + 1;
    return answer;
  }
  // The answer's line that starts with the prefix, without it.
  std::optional<std::string> answerAfter(const std::string& line, const std::string& prefix) {
    const auto answer = command(line);
    if (answer)
      for (const std::string& text : *answer)
        if (text.rfind(prefix, 0) == 0) return text.substr(prefix.size());
    return std::nullopt;
  }
  bool connected() { return answerAfter("state", "state ") == "1"; }
  // The own rows of the kind: id -> status.
  std::map<std::string, std::string> ownRows(const std::string& kind) {
    std::map<std::string, std::string> rows;
    const auto answer = command("report");
    if (!answer) return rows;
    for (const std::string& line : *answer) {
      std::istringstream in(line);
      std::string word, rowKind, id, sender, status;
      if (in >> word >> rowKind >> id >> sender && word == "row" && rowKind == kind &&
          sender == "you") {
        in >> status;
        rows[id] = status;
      }
    }
    return rows;
  }

 private:
  std::unique_ptr<test::ChildProcess> process_;
  size_t next_ = 0;
};

struct Case {
  const char* what;
  const char* kind;  // the report's name of the rows: "common" or "group"
  const char* send;  // the client's command that sends to the recipient or the group
  const char* step;  // where the kill falls
};

class SenderKilledAtTheServerReceiptTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (servers_) servers_->chat().setRelayedHandler(nullptr);
    servers_.reset();
    for (const fs::path& folder : {stateFolder_, home_}) fs::remove_all(folder);
  }

  // Fresh stand-ins that note the server's id of every message they accept, and a fresh home.
  void startServers() {
    if (servers_) servers_->chat().setRelayedHandler(nullptr);
    servers_.reset();
    for (const fs::path& folder : {stateFolder_, home_}) fs::remove_all(folder);
    fs::create_directories(home_);
    {
      std::lock_guard lock(mutex_);
      serverIdOf_.clear();
    }
    serving::StandInServers::Options options;
    options.stateFolder = stateFolder_;
    options.demoWorld = false;
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    servers_->chat().setGroupMembers(kGroup, {kSender, kRecipient});
    servers_->chat().setRelayedHandler([this](const serving::StandInChatServer::Relayed& relayed) {
      std::lock_guard lock(mutex_);
      serverIdOf_[relayed.msgId] = relayed.serverId;
    });
  }

  std::string serverIdOf(const std::string& msgId) {
    std::lock_guard lock(mutex_);
    const auto found = serverIdOf_.find(msgId);
    return found == serverIdOf_.end() ? std::string() : found->second;
  }

  // Whether the server still keeps its receipt of the message for the sender.
  bool receiptKept(const std::string& msgId) {
    for (const auto& receipt : servers_->keeper().keptReceipts(kSender)) {
      const auto body = base::parseJson(receipt.text(serving::msg::kBody));
      if (body && body->is_object() && body->value("src_id", "") == msgId) return true;
    }
    return false;
  }

  const fs::path stateFolder_ = test::temporaryHome() / "killed-sender-servers";
  const fs::path home_ = test::temporaryHome() / "killed-sender-home";
  std::mutex mutex_;
  std::map<std::string, std::string> serverIdOf_;  // the sender's id -> the server's
  std::unique_ptr<serving::StandInServers> servers_;
};

TEST_F(SenderKilledAtTheServerReceiptTest, TheMessageEndsDeliveredUnderTheServersIdNeverFailed) {
  const Case cases[] = {
      {"one-to-one, killed just before the store", "common", "send 10002 今晚开黑", "to-store"},
      {"one-to-one, killed between the store and the answer", "common", "send 10002 今晚开黑",
       "to-answer"},
      {"group, killed just before the store", "group", "group 300 今晚开黑", "to-store"},
      {"group, killed between the store and the answer", "group", "group 300 今晚开黑",
       "to-answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startServers();
    auto& chat = servers_->chat();
    std::string msgId;
    {
      Sender sender(*servers_, home_);
      ASSERT_TRUE(sender.started());
      sender.command(std::string("stop ") + c.step);
      sender.command("connect");
      ASSERT_TRUE(test::pumpMainUntil([&] { return chat.isOnline(kSender) && sender.connected(); }));
      msgId = sender.answerAfter(c.send, "sent ").value_or("-");
      ASSERT_NE(msgId, "-");
      // The server's receipt reaches the step; the program stands still there and is killed.
      ASSERT_TRUE(sender.process().waitForLine(std::string("stopped ") + c.step))
          << "the server's receipt never reached the step";
      sender.process().kill();
    }
    ASSERT_TRUE(test::pumpMainUntil([&] { return !chat.isOnline(kSender); }));
    const std::string serverId = serverIdOf(msgId);
    ASSERT_FALSE(serverId.empty()) << "the server never accepted the message";
    // The recipient holds it: the server keeps it for him until he signs in.
    EXPECT_EQ(servers_->keeper().keptCount(kRecipient), 1);

    // Launched again on the same home: it signs in, the server hands over what it kept, and the
    // tracker's time passes.
    Sender again(*servers_, home_);
    ASSERT_TRUE(again.started());
    again.command("connect");
    ASSERT_TRUE(test::pumpMainUntil([&] {
      return chat.isOnline(kSender) && !receiptKept(msgId) && again.connected();
    })) << "the server's receipt is still kept: it was never answered";
    again.command("advance 61");
    EXPECT_EQ(again.ownRows(c.kind), (std::map<std::string, std::string>{{serverId, "3"}}))
        << "the sender's id was " << msgId;
  }
}

}  // namespace

}  // namespace sender_killed_at_the_server_receipt_test
