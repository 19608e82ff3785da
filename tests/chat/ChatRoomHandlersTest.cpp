// Chat-room messages as the chat server delivers them: text lines and event lines, which are
// stored, how each is acknowledged and posted, and the end of the signed-in user's stay in a room
// (its lines, the shared countdown and the cached room).

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/ChatRoomCacheInfoManager.h"
#include "chat/dispatch/ChatRoomHandler.h"
#include "app/ChatRoomTimer.h"
#include "app/TimeDelegate.h"
#include "db/Context.h"
#include "store/ChatRoomDataStoreManager.h"

namespace chat_room_handlers_test {

namespace {

using Json = base::Json;

constexpr const char* kRoom = "room-1";
// The countdown keeps its start time in the user defaults under a key that ends in the signed-in
// user's id. If the id here differed from the one signIn() uses, startTimeStored() would look at
// the wrong key.
constexpr const char* kStartKey = "chatRoom_time_10001";

// Counts only the stop reports; the other callbacks stay as TimeDelegate defines them. The count
// is atomic because a countdown can report from a thread other than the test's.
class StopCounter : public TimeDelegate {
 public:
  void stopTimer() override { ++stops; }
  std::atomic<int> stops{0};
};

}  // namespace

class ChatRoomHandlersTest : public MessageHandlersTest {
 protected:
  // The shared countdown outlives each test, while the delegate it points to is a member of this
  // fixture. The delegate is cleared first, so neither the stop below nor a later report reaches a
  // destroyed object.
  void TearDown() override {
    ChatRoomTimer::singleton().setDelegate(nullptr);
    ChatRoomTimer::singleton().stopTimer();
    ChatRoomCacheInfoManager::singleton().removeChatRoomInfoCache();
    MessageHandlersTest::TearDown();
  }

  // Builds an event line whose room is named in the payload, not in the message's own groupId as
  // for text lines. A null payload leaves the field as message() made it, which gives the case of
  // an event without a payload.
  static ChatMsg line(const std::string& type, const std::string& id, const Json& payload,
                      const std::string& sender = "20002") {
    ChatMsg msg = message(type, id, sender);
    msg.body = "事件";
    if (!payload.is_null()) msg.payload = payload.dump();
    return msg;
  }
  // Matches on groupId alone, so lines stored with an empty or unset room are not counted.
  static std::vector<db::RecordPtr> roomLines(const std::string& groupId = kRoom) {
    return store::findAll("DSChatRoomMessage", store::same("groupId", groupId));
  }
  // A line of the room stored before, as an earlier message left it.
  static void storedLine(const std::string& id) {
    // A failed assertion here returns from this helper only; the calling test runs on.
    ASSERT_TRUE(store::saveNow([&](db::Context& context) {
      auto record = context.create("DSChatRoomMessage");
      record->set("messageuuid", id);
      record->set("groupId", kRoom);
    }));
  }
  // The key exists from the start of a countdown until its stop, so its absence shows that the
  // start was forgotten.
  static bool startTimeStored() {
    return base::UserDefaults::standard().stringForKey(kStartKey).has_value();
  }

  // The delegate of the shared countdown while a test runs it.
  StopCounter countdown;
};

TEST_F(ChatRoomHandlersTest, TextLinesKeepTheContentAndAreAcknowledgedToTheRoom) {
  watch({"ChatRoomMessage"});
  signIn();
  ChatMsg text = message("chatroom", "srv_room-1_57", "20002");
  text.groupId = kRoom;
  text.body = R"({"content":"开黑吗","userNickName":"A"})";
  // The body is no JSON, so the stored text is empty, yet the line is kept. The fourth part of the
  // id must not disturb the serial number, which is still 58.
  ChatMsg plain = message("chatroom", "srv_room-1_58_x", "20002");
  plain.groupId = kRoom;
  plain.body = "开黑吗";
  // A null content is stored as empty text, and an id without underscores gives serial number 0.
  ChatMsg nullContent = message("chatroom", "c3", "20002");
  nullContent.groupId = kRoom;
  nullContent.body = R"({"content":null})";
  ChatMsg noRoom = message("chatroom", "c4", "20002");
  noRoom.body = R"({"content":"x"})";
  deliver({text, plain, nullContent, noRoom});

  const auto stored = roomLines();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0]->text("msgBody"), "开黑吗");
  // The number is the third underscore-separated part of the message id: srv, room-1, 57. The
  // store holds it as a number, while the notification below carries it as the string "57".
  EXPECT_EQ(stored[0]->value("serialnumber"), Json(57));
  EXPECT_EQ(stored[1]->text("msgBody"), "");
  EXPECT_EQ(stored[1]->value("serialnumber"), Json(58));
  EXPECT_EQ(stored[2]->text("msgBody"), "");
  EXPECT_EQ(stored[2]->value("serialnumber"), Json(0));
  for (const char* id : {"srv_room-1_57", "srv_room-1_58_x", "c3"}) {
    const auto sent = receiptsFor(id);
    ASSERT_EQ(sent.size(), 1u) << id;
    // Text lines are acknowledged to the room's group address; event lines, in the next test, to
    // their sender.
    EXPECT_EQ(sent[0].to, "room-1@group.chat.zorvi");
    EXPECT_EQ(sent[0].groupId, kRoom);
  }
  // A line of no room: nothing stored, acknowledged or posted.
  EXPECT_TRUE(receiptsFor("c4").empty());
  const auto posted = posts("ChatRoomMessage");
  ASSERT_EQ(posted.size(), 3u);
  const Json& first = posted[0].userInfo;
  EXPECT_EQ(first["msg"], "开黑吗");
  EXPECT_EQ(first["groupId"], kRoom);
  EXPECT_EQ(first["serialnumber"], "57");
  EXPECT_EQ(first["status"], "4");
  EXPECT_EQ(first["audioType"], "1");
  EXPECT_EQ(first["hideStatus"], Json(false));
  EXPECT_EQ(first["messageuuid"], "srv_room-1_57");
  EXPECT_FALSE(GameCommon::isEmtity(first["receiveTime"]));
  // Chat rooms never sound.
  EXPECT_EQ(tones(), 0u);
  EXPECT_EQ(vibrations(), 0u);

  EXPECT_EQ(ChatRoomHandler::subMsgNumber(""), "0");
  // Two parts are too few for a number, so "0" is returned. With four parts the third is returned
  // as it is, even when it is not a number.
  EXPECT_EQ(ChatRoomHandler::subMsgNumber("a_b"), "0");
  EXPECT_EQ(ChatRoomHandler::subMsgNumber("a_b_c_d"), "c");
}

TEST_F(ChatRoomHandlersTest, EventLinesAreStoredWhereTheirKindSaysAndPosted) {
  struct Case {
    const char* type;
    const char* notification;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"joinChatRoom", "JoinChatRoomMessage", false},
      {"chatRoomOnlineStateChange", "ChatRoomOnlineStateChangeMessage", false},
      {"quitChatRoom", "QuitChatRoomMessage", false},
      {"kickFromChatRoom", "KickFromChatRoomMessage", true},
      {"chatRoomUsershipTypeChange", "ChatRoomUsershipTypeMessage", true},
      {"teamInviteInChatRoom", "ChatRoomMakeGroupSuccessMessage", true},
  };
  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.notification);
  watch(names);
  signIn();
  std::vector<ChatMsg> messages;
  // One payload serves every kind, since it names the member under both userid and kickedUserid.
  // With the signed-in user's id there, the quit and the kick would delete the room's lines and
  // spoil the count at the end.
  for (const auto& c : cases) {
    // About another member; the last kind once without a payload.
    messages.push_back(line(c.type, std::string("e-") + c.type,
                            {{"groupId", kRoom}, {"userid", "30003"}, {"kickedUserid", "30003"}}));
  }
  messages.push_back(line("teamInviteInChatRoom", "e-none", nullptr));
  deliver(messages);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string id = std::string("e-") + c.type;
    const auto sent = receiptsFor(id);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "20002@chat.zorvi");
    EXPECT_EQ(static_cast<bool>(store::findFirst("DSChatRoomMessage",
                                                 store::same("messageuuid", id))),
              c.stored);
    const auto posted = posts(c.notification);
    // The last kind is posted twice, so this asks only for a first post; that one belongs to the
    // message with a payload, which was delivered earlier.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0].userInfo["groupId"], kRoom);
    EXPECT_EQ(posted[0].userInfo["messageuuid"], id);
  }
  // Without a payload: stored and posted with an empty room.
  auto nameless = store::findFirst("DSChatRoomMessage", store::same("messageuuid", "e-none"));
  ASSERT_TRUE(nameless);
  EXPECT_EQ(nameless->text("groupId"), "");
  ASSERT_EQ(posts("ChatRoomMakeGroupSuccessMessage").size(), 2u);
  EXPECT_EQ(posts("ChatRoomMakeGroupSuccessMessage")[1].userInfo["groupId"], "");
  // Three of the six kinds are stored under the room; the line without a payload has an empty
  // groupId and is left out.
  EXPECT_EQ(roomLines().size(), 3u);
}

TEST_F(ChatRoomHandlersTest, TheUsersOwnQuitEndsTheCachedRoomOnlyWhenBothIdsMatch) {
  watch({"QuitChatRoomMessage"});
  signIn();
  ChatRoomTimer::singleton().startTimer(&countdown);
  ChatRoomCacheInfoManager::singleton().addChatRoomInfoCache(
      {{"chatRoomId", "cr9"}, {"chatRoomUsershipId", "us9"}});
  storedLine("old-1");
  storedLine("old-2");
  // Checked beforehand, so that the missing key at the end proves a removal.
  ASSERT_TRUE(startTimeStored());

  // Another room membership of his: the lines go, countdown and cached room stay.
  deliver({line("quitChatRoom", "q1",
                {{"groupId", kRoom}, {"userid", kUser}, {"chatRoomId", "cr9"},
                 {"chatRoomUsershipId", "us-other"}})});
  // Deleting the lines depends on the user and the room only. Stopping the countdown and dropping
  // the cache also need chatRoomId and chatRoomUsershipId to equal the cached pair, and here only
  // the first does.
  EXPECT_TRUE(roomLines().empty());
  EXPECT_TRUE(ChatRoomTimer::singleton().isStart());
  EXPECT_TRUE(startTimeStored());
  EXPECT_TRUE(ChatRoomCacheInfoManager::singleton().getChatRoomInfoCache().has_value());
  EXPECT_EQ(countdown.stops, 0);

  // Another member's quit of the cached room changes nothing.
  storedLine("old-3");
  deliver({line("quitChatRoom", "q2",
                {{"groupId", kRoom}, {"userid", "30003"}, {"chatRoomId", "cr9"},
                 {"chatRoomUsershipId", "us9"}})});
  // The one line is old-3: the first two went with q1, and quit events are not stored themselves.
  EXPECT_EQ(roomLines().size(), 1u);
  EXPECT_TRUE(ChatRoomTimer::singleton().isStart());

  // His quit of the cached room: lines, countdown, start time and cached room all go.
  deliver({line("quitChatRoom", "q3",
                {{"groupId", kRoom}, {"userid", kUser}, {"chatRoomId", "cr9"},
                 {"chatRoomUsershipId", "us9"}})});
  EXPECT_TRUE(roomLines().empty());
  EXPECT_FALSE(ChatRoomTimer::singleton().isStart());
  EXPECT_FALSE(startTimeStored());
  EXPECT_FALSE(ChatRoomCacheInfoManager::singleton().getChatRoomInfoCache().has_value());
  // The count runs over all three deliveries, so 1 also shows that q1 and q2 stopped nothing.
  EXPECT_EQ(countdown.stops, 1);
  for (const char* id : {"q1", "q2", "q3"}) EXPECT_EQ(receiptsFor(id).size(), 1u) << id;
  EXPECT_EQ(posts("QuitChatRoomMessage").size(), 3u);
}

TEST_F(ChatRoomHandlersTest, TheUsersKickIsStoredThenDeletedWithTheWholeRoom) {
  watch({"KickFromChatRoomMessage"});
  signIn();
  ChatRoomTimer::singleton().startTimer(&countdown);
  ChatRoomCacheInfoManager::singleton().addChatRoomInfoCache(
      {{"chatRoomId", "cr9"}, {"chatRoomUsershipId", "us9"}});
  storedLine("old-1");
  // A line of no room must survive his kick from a message that names none.
  ASSERT_TRUE(store::saveNow([](db::Context& context) {
    context.create("DSChatRoomMessage")->set("messageuuid", "roomless");
  }));

  deliver({line("kickFromChatRoom", "k1",
                {{"groupId", kRoom}, {"kickedUserid", kUser}, {"chatRoomId", "cr9"},
                 {"chatRoomUsershipId", "us9"}})});
  // Kick events are stored, so an empty room means k1's own line went along with old-1. The
  // deletion has to come after the storing, or that line would stay behind.
  EXPECT_TRUE(roomLines().empty());
  EXPECT_EQ(receiptsFor("k1").size(), 1u);
  ASSERT_EQ(posts("KickFromChatRoomMessage").size(), 1u);
  EXPECT_EQ(countdown.stops, 1);
  EXPECT_FALSE(ChatRoomCacheInfoManager::singleton().getChatRoomInfoCache().has_value());

  // With no groupId in the payload, a deletion by room would match the lines that have none. The
  // kick must skip it, but is still acknowledged.
  deliver({line("kickFromChatRoom", "k2", {{"kickedUserid", kUser}})});
  EXPECT_TRUE(store::findFirst("DSChatRoomMessage", store::same("messageuuid", "roomless")));
  EXPECT_EQ(receiptsFor("k2").size(), 1u);
}

}  // namespace chat_room_handlers_test
