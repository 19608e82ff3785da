// The stand-ins keep their state in one SQLite database in the state folder: a folder of the
// JSON files of earlier versions is carried over on the first start with nothing lost and
// nothing read twice, several processes write at once without losing a change, and the folder
// and its files stay private.

#include <openssl/sha.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/Digest.h"
#include "base/Folders.h"
#include "db/Connection.h"
#include "servers/ChildProcess.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/ChatWire.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "support/JournalState.h"

namespace stand_in_store_test {

namespace {

namespace fs = std::filesystem;
using base::Json;

std::string storeTestDigest(const std::string& token) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
  return base::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

class StandInStoreTest : public test::StandInTest {
 protected:
  std::string signIn(const std::string& phone, const std::string& password) {
    const Reply reply = call("200", {{"username", phone}, {"password", password}, {"areaCode", "+86"}});
    return reply.ok ? GameCommon::fieldText(reply.entity["token"], "userid") : "";
  }
  bool sessionIsGood(const std::string& token) {
    return call("389", {{"token", token}}).entity["tokenValid"] == "true";
  }
};

TEST_F(StandInStoreTest, AFirstStartOnTheOldJsonStateKeepsEveryAccountSessionAndKeptMessage) {
  servers_.reset();
  fs::remove_all(stateFolder_);
  ASSERT_TRUE(base::Folders::ensure(stateFolder_));
  // The state as the JSON files held it: a registered user, a demo user whose password was
  // changed, their sessions, a message kept for B, a receipt kept for A and the counters.
  const Json registered = {{"phone", "13900000001"},
                           {"areaCode", "+86"},
                           {"password", serving::AccountBook::passwordDigest("老密码123")},
                           {"user", {{"userid", "20001"}, {"nickname", "旧用户"}}},
                           {"characters", Json::array()}};
  const Json changedDemo = {{"phone", "13800000001"},
                            {"areaCode", "+86"},
                            {"password", serving::AccountBook::passwordDigest("改过的密码1")},
                            {"user", {{"userid", "10001"}, {"nickname", "晨风"}}},
                            {"characters", Json::array()}};
  ASSERT_TRUE(base::writeFileAtomically(
      stateFolder_ / "accounts.json",
      base::toJsonText(Json{{"accounts", {registered, changedDemo}}, {"nextUserId", 20002}})));
  const std::string oldToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978";
  const std::string demoToken = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718";
  ASSERT_TRUE(base::writeFileAtomically(
      stateFolder_ / "sessions.json",
      base::toJsonText(Json{{"sessions",
                             {{storeTestDigest(oldToken), "20001"},
                              {storeTestDigest(demoToken), "10001"}}}})));
  serving::WireTexts message;
  message.set(serving::msg::kMsgId, "m-old");
  message.set(serving::msg::kFrom, "10001@chat.zorvi");
  message.set(serving::msg::kToUser, "10002@chat.zorvi");
  message.set(serving::msg::kMsgType, "normalchat");
  message.set(serving::msg::kBody, "还在吗");
  serving::WireTexts receipt;
  receipt.set(serving::msg::kMsgId, "m-earlier");
  receipt.set(serving::msg::kMsgType, "msgStatus");
  Json receiptEntry = serving::msg::toJson(receipt);
  receiptEntry["handOverOnce"] = true;
  ASSERT_TRUE(base::writeFileAtomically(
      stateFolder_ / "kept-messages.json",
      base::toJsonText(Json{{"kept",
                             {{"10002", Json::array({serving::msg::toJson(message)})},
                              {"10001", Json::array({receiptEntry})}}},
                            {"nextServerId", 57},
                            {"groupSerials", {{"300", 7}}}})));

  start();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first start" : "after a restart");
    EXPECT_EQ(signIn("13900000001", "老密码123"), "20001");
    EXPECT_EQ(signIn("13800000001", "改过的密码1"), "10001");
    EXPECT_EQ(signIn("13800000001", "zorvi-a1"), "");
    // The other demo account, not in the files, is there as the resources have it.
    EXPECT_EQ(signIn("13800000002", "zorvi-b2"), "10002");
    EXPECT_TRUE(sessionIsGood(oldToken));
    EXPECT_TRUE(sessionIsGood(demoToken));
    const Reply record = call("201", {{"userid", "20001"}}, oldToken);
    ASSERT_TRUE(record.ok);
    EXPECT_EQ(GameCommon::fieldText(record.entity["user"], "nickname"), "旧用户");
    const auto kept = servers_->keeper().kept("10002");
    ASSERT_EQ(kept.size(), 1u);
    // Counted without being read; a receipt is no kept message.
    EXPECT_EQ(servers_->keeper().keptCount("10002"), 1);
    EXPECT_EQ(servers_->keeper().keptCount("10001"), 0);
    EXPECT_EQ(kept[0].text(serving::msg::kMsgId), "m-old");
    EXPECT_EQ(kept[0].text(serving::msg::kBody), "还在吗");
    const auto receipts = servers_->keeper().keptReceipts("10001");
    ASSERT_EQ(receipts.size(), 1u);
    EXPECT_EQ(receipts[0].text(serving::msg::kMsgId), "m-earlier");
    EXPECT_FALSE(fs::exists(stateFolder_ / "accounts.json"));
    EXPECT_TRUE(fs::exists(stateFolder_ / "accounts.json.carried-over"));
    EXPECT_TRUE(fs::exists(stateFolder_ / "kept-messages.json.carried-over"));
    restart();
  }
  // The counters go on from where the files left them.
  EXPECT_EQ(servers_->keeper().nextServerId(), "s57");
  EXPECT_EQ(servers_->keeper().nextGroupSerial("300"), 8);
  const auto next = servers_->accounts().create("13900000002", "86", "abcdef", Json::object());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->userId, "20002");

  // A file put back by hand is not read a second time.
  fs::rename(stateFolder_ / "kept-messages.json.carried-over", stateFolder_ / "kept-messages.json");
  restart();
  EXPECT_EQ(servers_->keeper().kept("10002").size(), 1u);
}

TEST_F(StandInStoreTest, ProcessesWritingAtOnceLoseNothing) {
  // Other programs on the same folder make sessions (`zorvi-servers --sign-in`) while this one
  // registers accounts and makes sessions of its own.
  constexpr int kPrograms = 6;
  constexpr int kOwn = 30;
  std::vector<std::unique_ptr<test::ChildProcess>> programs;
  for (int i = 0; i < kPrograms; ++i) {
    const fs::path home = stateFolder_.parent_path() /
                          (stateFolder_.filename().string() + "-home-" + std::to_string(i));
    programs.push_back(std::make_unique<test::ChildProcess>(
        ZORVI_SERVERS_PROGRAM, std::vector<std::string>{"--sign-in", i % 2 ? "13800000002" : "13800000001"},
        std::map<std::string, std::string>{{"ZORVI_HOME", home.string()},
                                           {"ZORVI_SERVERS_HOME", stateFolder_.string()}}));
    ASSERT_TRUE(programs.back()->started());
  }
  std::vector<std::string> ownTokens;
  std::set<std::string> userIds;
  for (int i = 0; i < kOwn; ++i) {
    const auto account = servers_->accounts().create("1370000" + std::to_string(1000 + i), "86",
                                                     "abcdef", Json{{"nickname", "新人"}});
    ASSERT_TRUE(account);
    userIds.insert(account->userId);
    ownTokens.push_back(servers_->accounts().issueToken(account->userId));
  }
  std::vector<std::string> programTokens;
  for (int i = 0; i < kPrograms; ++i) {
    SCOPED_TRACE(i);
    const auto line = programs[i]->waitForLine("token ");
    ASSERT_TRUE(line);
    programTokens.push_back(line->substr(6));
    EXPECT_EQ(programs[i]->wait(), 0);
  }
  EXPECT_EQ(userIds.size(), static_cast<size_t>(kOwn));
  for (const std::string& token : ownTokens) EXPECT_TRUE(servers_->accounts().userOfToken(token));
  for (int i = 0; i < kPrograms; ++i)
    EXPECT_EQ(servers_->accounts().userOfToken(programTokens[i]), i % 2 ? "10002" : "10001")
        << "program " << i << ": " << programTokens[i] << "\n" << base::log::takeCaptured();
  for (const std::string& userId : userIds) EXPECT_TRUE(servers_->accounts().findByUserId(userId));
  for (int i = 0; i < kPrograms; ++i)
    fs::remove_all(stateFolder_.parent_path() /
                   (stateFolder_.filename().string() + "-home-" + std::to_string(i)));
}

TEST_F(StandInStoreTest, TheStoreIsOneWalDatabaseOfItsUsersAlone) {
  servers_->accounts().issueToken("10001");
  for (const char* name : {"stand-ins.sqlite", "stand-ins.sqlite-wal", "stand-ins.sqlite-shm"}) {
    SCOPED_TRACE(name);
    struct stat info {};
    ASSERT_EQ(::stat((stateFolder_ / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  struct stat folder {};
  ASSERT_EQ(::stat(stateFolder_.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // Read once the servers are gone (a read of the file here would drop their locks on it).
  servers_.reset();
  const std::string header =
      base::readFile(stateFolder_ / serving::ServingStore::kFileName).value_or("").substr(0, 20);
  ASSERT_EQ(header.size(), 20u);
  EXPECT_EQ(header.substr(0, 15), "SQLite format 3");
  // Bytes 18 and 19: 2 for a file in WAL mode.
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

// The chat server's rounds hand their frames over before the journal their commit filled is
// copied back into the file: commits inside a CopyBackAfter scope leave the copy to its end,
// commits outside one make it themselves.
TEST(StandInStoreCopyBackTest, CommitsInsideTheScopeLeaveTheCopyToItsEnd) {
  const fs::path folder = fs::temp_directory_path() / ("zorvi-copy-back-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  {
    serving::ServingStore store(folder);
    store.makeTables("CREATE TABLE notes(body TEXT);");
    const fs::path file = folder / serving::ServingStore::kFileName;
    const std::string body(6000, 'x');
    const auto add = [&] {
      return store.write([&](serving::ServingStore::Work& work) {
        work.run("INSERT INTO notes(body) VALUES (?)", {body});
        return true;
      });
    };
    const uint32_t filled = db::Connection::kCheckpointPages;
    test::JournalState during;
    {
      const serving::ServingStore::CopyBackAfter copyBack(store);
      for (int i = 0; i < 2000 && test::journalState(file).pages < filled; ++i) ASSERT_TRUE(add());
      during = test::journalState(file);
      EXPECT_GE(during.pages, filled) << "a commit copied the journal back and it started over";
      EXPECT_EQ(during.copied, 0u);
    }
    const test::JournalState after = test::journalState(file);
    EXPECT_EQ(after.pages, during.pages);
    EXPECT_EQ(after.copied, after.pages) << "the scope ended without the copy";

    // Outside a scope the commit that fills the journal copies it.
    ASSERT_TRUE(add());  // starts the journal over
    uint32_t top = 0;
    for (int i = 0; i < 2000; ++i) {
      ASSERT_TRUE(add());
      const uint32_t pages = test::journalState(file).pages;
      if (pages < top) break;
      top = pages;
    }
    EXPECT_GE(top, uint32_t(db::Connection::kCheckpointPages));
    EXPECT_LT(top, filled + 20) << "a commit outside a scope left the copy to nobody";
  }
  fs::remove_all(folder);
}

}  // namespace

}  // namespace stand_in_store_test
