// The chat-room line store: storing once per id, room deletes, status, payload and id changes.

#include <string>
#include <thread>

#include "base/Clock.h"
#include "base/Queue.h"
#include "store/ChatRoomDataStoreManager.h"
#include "store/LocalStoreFixture.h"
#include "support/TestEnvironment.h"

namespace chat_room_store_test {

namespace {

using Json = base::Json;

// Checks ChatRoomDataStoreManager by calling it with room lines and reading the stored records
// back. Storing a line and changing a payload are followed by base::drainAllLoops() before the
// result is read, while status, room delete and id changes are read back as soon as the call
// returns. Incoming lines use the key msgId and stored ones messageuuid, so reads go through
// lineWithId. Ids are often given in another letter case than the stored one, because the lookups
// must ignore case.
constexpr const char* kRoom = "DSChatRoomMessage";

class ChatRoomStoreTest : public LocalStoreTest {
 protected:
  static Json line(const std::string& msgId, const std::string& groupId = "room-1") {
    return {{"msgId", msgId}, {"sender", "u7"}, {"msg", "roll 6"}, {"time", "1781488800123"},
            {"msgType", "chatroom"}, {"groupId", groupId}, {"serialnumber", "12"}};
  }
  static db::RecordPtr lineWithId(const std::string& msgId) {
    return store::findFirst(kRoom, store::same("messageuuid", msgId));
  }
};

TEST_F(ChatRoomStoreTest, StoresALineWithItsTrimmedValues) {
  // The clock runs in seconds and receiveTime is text in milliseconds, so the added 0.25 appears
  // below as the final 250 of "1781488800250".
  test::clock().setNow(test::kDefaultStartTime + 0.25);
  SaveReport report;
  // Each field arrives in an awkward form: sender 7 must become "7", a null payload "", " L1\n"
  // the id "L1", and "57abc" the number 57 from its leading digits.
  ChatRoomDataStoreManager::storeChatRoomMessage(
      {{"msgId", " L1\n"}, {"sender", 7}, {"msg", " hi "}, {"time", 1781488800123},
       {"msgType", "chatroom"}, {"payload", nullptr}, {"groupId", "R1"},
       {"serialnumber", "57abc"}},
      report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(report.thread, std::this_thread::get_id());

  auto record = lineWithId("L1");
  ASSERT_NE(record, nullptr);
  // The whole dictionary is compared, so an extra or missing attribute fails too. groupId fills
  // both toId and groupId, and status "4", audioType "1" and hideStatus false come from the store,
  // not from the input.
  EXPECT_EQ(record->dictionary(),
            (Json{{"messageuuid", "L1"}, {"fromId", "7"}, {"msgBody", "hi"},
                  {"msgTime", "1781488800123"}, {"msgType", "chatroom"}, {"payload", ""},
                  {"toId", "R1"}, {"groupId", "R1"}, {"status", "4"}, {"audioType", "1"},
                  {"receiveTime", "1781488800250"}, {"serialnumber", 57},
                  {"hideStatus", false}}));

  // A serial with no leading digits becomes 0, and a null completion is accepted.
  ChatRoomDataStoreManager::storeChatRoomMessage({{"msgId", "L2"}, {"serialnumber", "abc"}},
                                                 nullptr);
  base::drainAllLoops();
  EXPECT_EQ(lineWithId("L2")->value("serialnumber"), Json(0));
}

TEST_F(ChatRoomStoreTest, ALineArrivingTwiceIsStoredOnce) {
  // The room handlers store from the chat queue; completions come on the main queue.
  auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
  SaveReport first;
  SaveReport second;
  // The block holds both reports by reference, so the loops must be drained while they are in
  // scope. One block on a serial queue also fixes the order: "dice-1" is stored before its repeat
  // "DICE-1".
  chatQueue->async([&] {
    ChatRoomDataStoreManager::storeChatRoomMessage(line("dice-1"), first.recorder());
    ChatRoomDataStoreManager::storeChatRoomMessage(line("DICE-1"), second.recorder());
  });
  base::drainAllLoops();

  EXPECT_EQ(all(kRoom).size(), 1u);
  EXPECT_TRUE(first.saved);
  // A repeat is not an error: its completion still runs, with saved false and an empty error text.
  EXPECT_TRUE(second.called);
  EXPECT_FALSE(second.saved);
  EXPECT_EQ(second.error, "");
  EXPECT_EQ(second.thread, std::this_thread::get_id());

  // Lines without an id cannot be recognised as repeats: each is kept.
  ChatRoomDataStoreManager::storeChatRoomMessage(line(""), nullptr);
  ChatRoomDataStoreManager::storeChatRoomMessage(line(""), nullptr);
  base::drainAllLoops();
  // One line from the queue plus the two without an id.
  EXPECT_EQ(all(kRoom).size(), 3u);
}

TEST_F(ChatRoomStoreTest, StatusFollowsTheRuleAndStoredLinesStayRead) {
  struct Case {
    std::string stored;
    std::string incoming;
    std::string expected;
  };
  // An incoming "0" leaves a stored "3" or "4" alone; the other pairs, including an empty stored
  // status, take the incoming value.
  const std::vector<Case> cases = {
      {"3", "0", "3"}, {"3", "4", "4"}, {"0", "3", "3"}, {"4", "0", "4"}, {"", "2", "2"}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string id = "s" + std::to_string(++n);
    SCOPED_TRACE(c.stored + " then " + c.incoming);
    put(kRoom, {{"messageuuid", id}, {"status", c.stored}});
    // The record was put as "s1" and is addressed as "S1", and it is read without a drain, so the
    // change must be in the store when the call returns.
    ChatRoomDataStoreManager::refreshChatRoomMessageStatusWithId("S" + std::to_string(n),
                                                                 c.incoming);
    EXPECT_EQ(lineWithId(id)->text("status"), c.expected);
  }

  // Storing sets status "4" by itself, so the later "0" must not lower it.
  ChatRoomDataStoreManager::storeChatRoomMessage(line("late"), nullptr);
  base::drainAllLoops();
  ChatRoomDataStoreManager::refreshChatRoomMessageStatusWithId("late", "0");
  EXPECT_EQ(lineWithId("late")->text("status"), "4");
}

TEST_F(ChatRoomStoreTest, DeletingARoomTakesEveryLineOfThatRoomOnly) {
  // "a" and "b" are the same room in two letter cases. "c" has an id that merely starts with
  // room-1, and "d" names room-1 in toId alone, so both must survive a delete by groupId.
  put(kRoom, {{"messageuuid", "a"}, {"groupId", "Room-1"}});
  put(kRoom, {{"messageuuid", "b"}, {"groupId", "room-1"}});
  put(kRoom, {{"messageuuid", "c"}, {"groupId", "room-10"}});
  put(kRoom, {{"messageuuid", "d"}, {"groupId", "room-2"}, {"toId", "room-1"}});
  put(kRoom, {{"messageuuid", "e"}, {"groupId", ""}});

  // An empty id names no room: the line without one stays.
  ChatRoomDataStoreManager::deleteChatList("");
  EXPECT_EQ(all(kRoom).size(), 5u);

  ChatRoomDataStoreManager::deleteChatList("ROOM-1");
  const auto left = all(kRoom);
  // The size is asserted before the list is indexed.
  ASSERT_EQ(left.size(), 3u);
  EXPECT_EQ(left[0]->text("messageuuid"), "c");
  EXPECT_EQ(left[1]->text("messageuuid"), "d");
  EXPECT_EQ(left[2]->text("messageuuid"), "e");
}

TEST_F(ChatRoomStoreTest, PayloadAndServerIdChanges) {
  put(kRoom, {{"messageuuid", "local-1"}, {"payload", "{}"}, {"serialnumber", 0}});
  put(kRoom, {{"messageuuid", "local-2"}, {"payload", "{}"}, {"serialnumber", 0}});

  ChatRoomDataStoreManager::changeChatRoomPayloadMessage("LOCAL-1", "{\"dice\":6}");
  // An unknown id changes nothing and adds no record; the final count of 2 confirms it.
  ChatRoomDataStoreManager::changeChatRoomPayloadMessage("none", "{\"dice\":1}");
  base::drainAllLoops();
  EXPECT_EQ(lineWithId("local-1")->text("payload"), "{\"dice\":6}");
  EXPECT_EQ(lineWithId("local-2")->text("payload"), "{}");

  // Split at its underscores the new id is srv, room-1, 57 and x, and the 57 becomes serialnumber.
  // An id without such a part leaves the record at 0.
  ChatRoomDataStoreManager::updateChatRoomMessageIdWithId("Local-1", "srv_room-1_57_x");
  ChatRoomDataStoreManager::updateChatRoomMessageIdWithId("local-2", "srv-no-serial");
  ChatRoomDataStoreManager::updateChatRoomMessageIdWithId("null", "srv_x_9");
  auto swapped = lineWithId("srv_room-1_57_x");
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(swapped->value("serialnumber"), Json(57));
  EXPECT_EQ(lineWithId("srv-no-serial")->value("serialnumber"), Json(0));
  EXPECT_EQ(all(kRoom).size(), 2u);
}

}  // namespace

}  // namespace chat_room_store_test
