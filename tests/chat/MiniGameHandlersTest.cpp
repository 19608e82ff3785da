// Mini-game messages of chat rooms and their tracker: start lines are held until their round
// ends (a close, a result, the user's own roll) or ten seconds pass, then marked in the store and
// announced by "MiniGameEndAck".

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "chat/dispatch/MiniGameMessageAck.h"
#include "store/ChatRoomDataStoreManager.h"

namespace mini_game_handlers_test {

namespace {

using Json = base::Json;

constexpr const char* kRoom = "room-1";

}  // namespace

class MiniGameHandlersTest : public MessageHandlersTest {
 protected:
  void SetUp() override {
    MessageHandlersTest::SetUp();
    // Made at launch on the main thread; the tests stand in for the launch.
    MiniGameMessageAck::singleton().setCacheMessages(Json::object());
  }
  void TearDown() override {
    MiniGameMessageAck::singleton().setCacheMessages(Json::object());
    MessageHandlersTest::TearDown();
  }

  static ChatMsg game(const std::string& type, const std::string& id, const Json& payload,
                      const std::string& sender = "20002") {
    ChatMsg msg = message(type, id, sender);
    msg.body = "骰子";
    msg.payload = payload.is_string() ? payload.get<std::string>() : payload.dump();
    return msg;
  }
  static ChatMsg start(const std::string& id, const Json& round) {
    Json payload = {{"groupId", kRoom}};
    if (!round.is_null()) payload["roundId"] = round;
    return game("startMiniGame", id, payload);
  }
  // The stored payload of a line.
  static Json storedPayload(const std::string& id) {
    auto record = store::findFirst("DSChatRoomMessage", store::same("messageuuid", id));
    if (!record) return "(none)";
    return base::parseJson(record->text("payload")).value_or(Json(record->text("payload")));
  }
  static bool ended(const std::string& id) {
    const Json payload = storedPayload(id);
    return payload.is_object() && payload.value("miniPlayState", "") == "1";
  }
  std::vector<std::string> endedIds() {
    std::vector<std::string> ids;
    for (const auto& post : posts("MiniGameEndAck")) ids.push_back(post.userInfo["msgId"]);
    return ids;
  }
};

TEST_F(MiniGameHandlersTest, AnUnendedStartLineTimesOutBetweenTenAndElevenSeconds) {
  watch({"StartMiniGameMessage", "MiniGameEndAck"});
  signIn();
  deliver({start("s1", "r1")});
  EXPECT_EQ(receiptsFor("s1").size(), 1u);
  ASSERT_EQ(posts("StartMiniGameMessage").size(), 1u);
  EXPECT_EQ(MiniGameMessageAck::singleton().cacheMessages().size(), 1u);

  advance(9.9);
  EXPECT_TRUE(posts("MiniGameEndAck").empty());
  EXPECT_FALSE(ended("s1"));
  advance(1.2);
  EXPECT_EQ(endedIds(), std::vector<std::string>{"s1"});
  EXPECT_TRUE(ended("s1"));
  EXPECT_EQ(storedPayload("s1")["roundId"], "r1");
  EXPECT_TRUE(MiniGameMessageAck::singleton().cacheMessages().empty());

  // A close after the time-out finds nothing to end; it is stored, acknowledged and posted.
  watch({"CloseMiniGameMessage"});
  deliver({game("closeMiniGame", "c1", {{"groupId", kRoom}, {"roundId", "r1"}})});
  EXPECT_EQ(posts("MiniGameEndAck").size(), 1u);
  EXPECT_EQ(posts("CloseMiniGameMessage").size(), 1u);
  EXPECT_EQ(receiptsFor("c1").size(), 1u);
  EXPECT_NE(storedPayload("c1"), Json("(none)"));
}

TEST_F(MiniGameHandlersTest, RoundEndsEndEveryStartLineOfTheirRound) {
  watch({"MiniGameEndAck", "PlayMiniGameRollMessage", "MiniGameResultMessage"});
  signIn();
  deliver({start("s1", "r1"), start("s2", "r1"), start("s3", "r2"), start("s4", nullptr),
           start("s5", "r3")});
  ASSERT_EQ(MiniGameMessageAck::singleton().cacheMessages().size(), 5u);

  // Another member's roll ends nothing; a close of r1 ends both of its start lines.
  deliver({game("playMiniGameRoll", "p1", {{"groupId", kRoom}, {"roundId", "r2"}}, "30003")});
  EXPECT_TRUE(posts("MiniGameEndAck").empty());
  EXPECT_EQ(posts("PlayMiniGameRollMessage").size(), 1u);
  deliver({game("closeMiniGame", "c1", {{"groupId", kRoom}, {"roundId", "r1"}})});
  EXPECT_EQ(endedIds(), (std::vector<std::string>{"s1", "s2"}));
  EXPECT_TRUE(ended("s1"));
  EXPECT_TRUE(ended("s2"));
  EXPECT_FALSE(ended("s3"));

  // His own roll ends its round; a result without a round ends the start lines without one.
  deliver({game("playMiniGameRoll", "p2", {{"groupId", kRoom}, {"roundId", "r2"}}, kUser)});
  EXPECT_TRUE(ended("s3"));
  deliver({game("miniGameResult", "g1", {{"groupId", kRoom}})});
  EXPECT_TRUE(ended("s4"));
  EXPECT_FALSE(ended("s5"));
  EXPECT_EQ(endedIds(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
  EXPECT_EQ(posts("MiniGameResultMessage").size(), 1u);
  for (const char* id : {"p1", "c1", "p2", "g1"}) EXPECT_EQ(receiptsFor(id).size(), 1u) << id;
  EXPECT_EQ(MiniGameMessageAck::singleton().cacheMessages().size(), 1u);
  // Mini games never sound.
  EXPECT_EQ(tones(), 0u);
}

TEST_F(MiniGameHandlersTest, TwoLinesOfOneMillisecondAreBothTrackedAndEnded) {
  watch({"MiniGameEndAck"});
  auto& tracker = MiniGameMessageAck::singleton();
  const Json first = {{"msgId", "a"}, {"messageuuid", "a"}, {"payload", R"({"roundId":"r1"})"}};
  const Json second = {{"msgId", "b"}, {"messageuuid", "b"}, {"payload", R"({"roundId":"r1"})"}};
  tracker.addMessage(first);
  tracker.addMessage(second);
  ASSERT_EQ(tracker.cacheMessages().size(), 2u);
  tracker.miniGameEndByRoundId("r1");
  base::drainAllLoops();
  EXPECT_EQ(endedIds(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(tracker.cacheMessages().empty());
}

TEST_F(MiniGameHandlersTest, AStartLineWithoutAJsonPayloadKeepsItAndStillEnds) {
  watch({"MiniGameEndAck"});
  signIn();
  deliver({game("startMiniGame", "s1", Json("骰子"))});
  EXPECT_EQ(MiniGameMessageAck::singleton().cacheMessages().size(), 1u);
  advance(11.1);
  EXPECT_EQ(endedIds(), std::vector<std::string>{"s1"});
  EXPECT_EQ(storedPayload("s1"), Json("骰子"));
}

}  // namespace mini_game_handlers_test
