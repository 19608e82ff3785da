// The counter rows of a team's chat group, join requests and ready checks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace team_notices_test {

namespace {

using base::Json;

// The tests feed messages to the data store manager and read the results back from three entities,
// which start out empty in each test. Counter rows in "DSThumbMsgs" are told apart by "sayHiType":
// here "1" is the chat row, "3" the join requests and "4" the ready checks of group g1.
class TeamNoticesTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    // The tests assert absolute counts, so a row left in one of these entities would shift them.
    for (const char* entity : {"DSThumbMsgs", "DSTeamNotificationMsg", "DSPrepared"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
    // The ready checks compare their starter with this id, so it has to equal the "me" that the
    // tests pass as starter.
    base::UserDefaults::standard().setString("MyUserId", "me");
  }
  void TearDown() override {
    // The standard defaults outlive the fixture, so the id is taken out again before another test
    // can read it.
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    LocalStoreTest::TearDown();
  }

  // A missing row gives "none", which keeps "no row yet" apart from a row whose count is "0".
  static std::string unread(const char* sayHiType) {
    const auto row = store::findFirst(
        "DSThumbMsgs", store::same("groupId", "g1") && store::same("sayHiType", sayHiType));
    return row ? row->text("unRead") : "none";
  }
  // Stores the request from the chat queue, as its handler does; returns the repeat flag.
  static bool request(const std::string& msgId, const std::string& applicant = "u1",
                      const std::string& img = "i1", const std::string& time = "1781488800100") {
    // The payload travels as JSON text inside the message, so it is dumped to a string below
    // rather than nested as an object.
    const Json payload = {{"groupId", "g1"},        {"roomId", "r1"},       {"gameid", "1"},
                          {"userid", applicant},    {"nickname", "申请人"}, {"img", img},
                          {"characterName", "角色"}};
    const Json message = {
        {"msgId", msgId},    {"msgType", "teamApply"},    {"sender", "sys"},        {"toId", "me"},
        {"msg", "申请入队"}, {"payload", payload.dump()}, {"time", time}};
    // The queued block and the callback both write through references to locals. The loops must
    // therefore be drained before this function returns. A callback that never runs reads as "not
    // a repeat".
    bool repeat = false;
    auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
    chatQueue->async([&] {
      DataStoreManager::saveTeamNotifityMsg(message,
                                            [&](bool, std::string, bool again) { repeat = again; });
    });
    base::drainAllLoops();
    return repeat;
  }
  // Runs on the calling thread with no callback and no drain; the tests read the counters straight
  // afterwards, so they rely on the save being finished on return.
  static void readyCheck(const std::string& msgId, const std::string& starter) {
    const Json payload = {{"groupId", "g1"}, {"userid", starter}, {"result", "0"}};
    DataStoreManager::saveTeamPreparedMsg({{"msgId", msgId},
                                           {"msgType", "teamPrepare"},
                                           {"msg", "就位确认"},
                                           {"payload", payload.dump()},
                                           {"time", "1781488800"}},
                                          nullptr);
  }
};

TEST_F(TeamNoticesTest, JoinRequestsRaiseTheChatAndRequestRowsOncePerMessage) {
  EXPECT_FALSE(request("n1"));
  test::clock().advance(1.0);  // the second request is received a second later
  EXPECT_FALSE(request("n2", "u2", "i2", "1781488800200"));
  // Each request raises both rows by one, so two requests give "2" on the chat row and "2" on the
  // request row.
  EXPECT_EQ(unread("1"), "2");
  EXPECT_EQ(unread("3"), "2");
  // The group id matches in either case: "G1" finds the requests stored under "g1".
  EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount("G1"), 2);
  EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount("g1", "3"), 2);

  // The row payload is marked as a team chat's.
  const auto row = store::findFirst("DSThumbMsgs", store::same("sayHiType", "3"));
  // The payload column holds text, so it is parsed before its added "team" key can be looked at.
  const auto payload = base::parseJson(row->text("payLoad"));
  ASSERT_TRUE(payload);
  EXPECT_EQ((*payload)["team"], "teamchat");
  EXPECT_EQ(row->text("senderType"), "groupmsg");

  // Delivered again: a repeat that changes nothing.
  EXPECT_TRUE(request("N1"));
  // "N1" counts as the already stored "n1", since message ids match without regard to case.
  // Neither counter may move to "3".
  EXPECT_EQ(unread("1"), "2");
  EXPECT_EQ(unread("3"), "2");
  ASSERT_EQ(all("DSTeamNotificationMsg").size(), 2u);
  EXPECT_EQ(all("DSTeamNotificationMsg", store::same("msgId", "n1"))[0]->text("unRead"), "1");

  // The type matches without regard to case too: the messages were saved as "teamApply". The
  // export renames fields, with "img" coming out as "userImg" and "time" as "senTime" with six
  // decimals.
  const Json list =
      DataStoreManager::queDSTeamNotificationMsgByMsgTypeAndGroupId("teamapply", "g1");
  // Newest received first: the later request (u2's) leads.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["userImg"], "i2");
  EXPECT_EQ(list[0]["state"], "0");
  EXPECT_EQ(list[0]["senTime"], "1781488800200.000000");
  EXPECT_FALSE(list[0].contains("unRead"));
  EXPECT_EQ(list[1]["userImg"], "i1");
  EXPECT_EQ(list[1]["senTime"], "1781488800100.000000");

  // Only pending requests of that applicant take a decision.
  DataStoreManager::updateTeamNotifityMsgState("u1", "1", "g1");
  // The first call moved u1's request from "0" to "1", so this one finds nothing pending and "2"
  // is not written. One request in state "1" and u2's in state "0" remain.
  DataStoreManager::updateTeamNotifityMsgState("u1", "2", "g1");
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("1", "g1"), 1);
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("0", "g1"), 1);
  const Json decided =
      DataStoreManager::queDSTeamNotificationMsgByMsgTypeAndGroupId("teamapply", "g1");
  ASSERT_EQ(decided.size(), 2u);
  // A decision does not reorder the list: u2's request still leads, and u1's is still second.
  EXPECT_EQ(decided[0]["state"], "0");
  EXPECT_EQ(decided[1]["state"], "1");
}

TEST_F(TeamNoticesTest, ReadyChecksCountOnlyOthersOnce) {
  readyCheck("p1", "me");
  EXPECT_EQ(unread("4"), "0");
  EXPECT_EQ(unread("1"), "0") << "a new chat row starts from nothing for the user's own";
  // Two checks by others take the chat row from "0" to "2", while the ready check row is set to
  // "1" and does not count up. The user's own check p4 then puts that row back to "0".
  readyCheck("p2", "u2");
  readyCheck("p3", "u3");
  EXPECT_EQ(unread("4"), "1");
  EXPECT_EQ(unread("1"), "2");
  readyCheck("p4", "me");
  EXPECT_EQ(unread("1"), "2") << "the user's own leaves the chat row";
  EXPECT_EQ(unread("4"), "0");
  // The user's own checks are stored as well, although they raise no counter: p1 to p4 make four
  // records.
  EXPECT_EQ(all("DSPrepared").size(), 4u);
  EXPECT_EQ(all("DSPrepared", store::same("msgId", "p2"))[0]->text("userId"), "u2");

  DataStoreManager::deleteDSPreparedByGroupId("G1");
  base::drainAllLoops();
  EXPECT_TRUE(all("DSPrepared").empty());
}

TEST_F(TeamNoticesTest, SystemMessagesRaiseTheChatRowWithThePayloadAsReceived) {
  const std::string payload = R"({"groupId":"g1","userid":"u5","nickname":"新人"})";
  bool called = false;
  // The message has no "sender" of its own, so the row takes it from the payload's "userid", here
  // "u5".
  DataStoreManager::saveTeamThumbMsg({{"msgId", "s1"}, {"msg", "加入了队伍"}, {"payload", payload}},
                                     [&](const Json&) { called = true; });
  EXPECT_TRUE(called);
  const auto row = store::findFirst("DSThumbMsgs", store::same("groupId", "g1"));
  // Compared as text, so even one added key, such as the "team" mark on join requests, would fail
  // here.
  EXPECT_EQ(row->text("payLoad"), payload);
  EXPECT_EQ(row->text("sender"), "u5");
  EXPECT_EQ(row->text("unRead"), "1");
}

TEST_F(TeamNoticesTest, ResetsWriteZeroOnAnyRowFoundAndClearUnreadMatchesExactly) {
  request("n1");
  readyCheck("p1", "u2");
  // A row already read (loaded, then reset) is reset again.
  DataStoreManager::updateDSTeamNotificationMsgCount("g1", "3");
  EXPECT_EQ(unread("3"), "0");
  // Raises the request row again, so that the second reset has a count to clear.
  request("n2");
  DataStoreManager::updateDSTeamNotificationMsgCount("g1", "3");
  EXPECT_EQ(unread("3"), "0");
  SaveReport report;
  DataStoreManager::updateDSTeamNotificationMsgCount("g1", "1", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(unread("1"), "0");
  // This form resets two types of rows of the group in one call.
  DataStoreManager::updateDSTeamNotificationMsgCountOfTypes("g1", "4", "5");
  EXPECT_EQ(unread("4"), "0");

  // Sender ids are matched exactly here, unlike group and message ids: the upper-case id leaves
  // "5" in place, and only the stored spelling clears it.
  put("DSThumbMsgs", {{"sender", "sys00000200"}, {"unRead", "5"}});
  DataStoreManager::clearUnReadMsg("SYS00000200");
  EXPECT_EQ(rowOf("sys00000200")->text("unRead"), "5");
  DataStoreManager::clearUnReadMsg("sys00000200");
  EXPECT_EQ(rowOf("sys00000200")->text("unRead"), "0");
}

}  // namespace

}  // namespace team_notices_test
