// History pages, the conversation list, group message ids, the delivery-status rule, the server
// id swap and the conversation rows refreshed after a deleted message.

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/UserDefaults.h"
#include "net/UserManager.h"
#include "store/ChatRoomDataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace message_queries_test {

namespace {

using Json = base::Json;

// The tests add small offsets to it, which can be read off the end of a result: kBaseMs + 20 comes
// back as 1781488800020.000000 in the time field of a page.
constexpr int64_t kBaseMs = 1781488800000;  // a message time: milliseconds since 1970

class MessageQueriesTest : public LocalStoreTest {
 protected:
  // Reduces a page to one field per item, in page order, so that content and order are compared in
  // one step. A missing key or a value that is not text throws and fails the test, instead of
  // passing as an empty text.
  static std::vector<std::string> texts(const Json& list, const char* key) {
    std::vector<std::string> values;
    for (const auto& item : list) values.push_back(item.at(key).get<std::string>());
    return values;
  }
  // Both ends are included: messageNames(6, 20) gives the fifteen names m6 to m20.
  static std::vector<std::string> messageNames(int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) names.push_back(fmt::format("m{}", i));
    return names;
  }
  // The record must exist, because the lookup result is used without a check.
  static std::string statusOf(const char* entity, const std::string& msgId) {
    return store::findFirst(entity, store::same("messageuuid", msgId))->text("status");
  }
  // The id serves as the message text too. The one time given is stored twice, in senTime as a
  // number and in receiveTime as decimal text, the two forms in which these records hold a time.
  static Json groupMessage(const std::string& id, const std::string& groupId, int64_t serial,
                           int64_t timeMs) {
    return {{"messageuuid", id}, {"groupId", groupId}, {"msgType", "groupchat"},
            {"msgContent", id}, {"serialnumber", serial}, {"senTime", double(timeMs)},
            {"receiveTime", std::to_string(timeMs)}, {"status", "1"}};
  }
};

// ---- Delivery status ----

TEST_F(MessageQueriesTest, StatusRuleKeepsDeliveredAndReadFinalInEveryStore) {
  struct Case {
    Json stored;  // null: no status stored
    std::string incoming;
    std::string expected;
  };
  // In these cases 3 gives way only to 4, and 4 gives way to nothing, not even to 0: stored 3 with
  // new 2 stays 3, stored 3 with new 4 becomes 4. From 0 or 2 the new status is taken, so 2 with 0
  // becomes 0. A missing, empty or blank status and the text "null" all count as no status yet.
  const std::vector<Case> cases = {
      {"3", "2", "3"}, {"3", "4", "4"}, {"4", "3", "4"}, {"0", "3", "3"},
      {"", "0", "0"},  {"3", "0", "3"}, {"4", "0", "4"}, {"2", "0", "0"},
      {nullptr, "2", "2"}, {"null", "3", "3"}, {" ", "2", "2"},
  };
  // Each store is reached through the one entry point the receipt handlers use.
  const std::vector<const char*> entities = {"DSCommonMsgs", "DSGroupMsgs", "DSChatRoomMessage"};
  // Runs on across cases and stores. The eleven cases in three stores make 33 rounds, and each has
  // an id of its own, so records left by earlier rounds are not matched again.
  int n = 0;
  for (const auto& c : cases) {
    for (const char* entity : entities) {
      const std::string id = fmt::format("Msg-{}", ++n);
      SCOPED_TRACE(fmt::format("{} stored {} new {}", entity, c.stored.dump(), c.incoming));
      Json message = {{"messageuuid", id}};
      Json row = {{"messageuuid", id}, {"sender", "p" + id}, {"msgType", "normalchat"}};
      // For the null case the key is left out of both records, which is not the same as storing an
      // empty text; that has a case of its own.
      if (!c.stored.is_null()) message["status"] = row["status"] = c.stored;
      put(entity, message);
      put("DSThumbMsgs", row);

      // The record was planted as Msg-1 and is addressed as msg-1, so the rounds also check that
      // case is ignored. The result is read without draining the loops, because a status change is
      // saved before the call returns.
      DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId("msg-" + std::to_string(n),
                                                                      c.incoming);
      EXPECT_EQ(statusOf(entity, id), c.expected);
      EXPECT_EQ(statusOf("DSThumbMsgs", id), c.expected);
    }
  }
}

TEST_F(MessageQueriesTest, StatusOperationsTouchOnlyTheirStoreAndTheLatestRow) {
  // Both message tables hold the id older while the conversation row shows newer. A change that
  // strays into another store would therefore be seen at once.
  put("DSCommonMsgs", {{"messageuuid", "older"}, {"sender", "you"}, {"status", "2"}});
  put("DSGroupMsgs", {{"messageuuid", "older"}, {"groupId", "g1"}, {"status", "2"}});
  put("DSThumbMsgs", {{"messageuuid", "newer"}, {"sender", "p1"}, {"status", "2"}});

  DataStoreManager::refreshMessageStatusWithId("older", "3");
  EXPECT_EQ(statusOf("DSCommonMsgs", "older"), "3");
  EXPECT_EQ(statusOf("DSGroupMsgs", "older"), "2");
  EXPECT_EQ(statusOf("DSThumbMsgs", "newer"), "2");  // the row shows another message

  // The group form reaches DSGroupMsgs only. The one-to-one record keeps the 3 it was given above,
  // although it has the same id.
  DataStoreManager::refreshGroupMessageStatusWithId("OLDER", "4");
  EXPECT_EQ(statusOf("DSGroupMsgs", "older"), "4");
  EXPECT_EQ(statusOf("DSCommonMsgs", "older"), "3");

  // A one-to-one record is found first; the group record with the same id is left alone.
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId("older", "4");
  EXPECT_EQ(statusOf("DSCommonMsgs", "older"), "4");

  // No id, no change, even for records stored without one.
  put("DSCommonMsgs", {{"messageuuid", ""}, {"status", "2"}});
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId("", "0");
  // A blank id counts as no id. It must not be trimmed to an empty text and then matched with the
  // record stored under an empty id.
  DataStoreManager::refreshMessageStatusWithId(" ", "0");
  EXPECT_EQ(statusOf("DSCommonMsgs", ""), "2");
}

TEST_F(MessageQueriesTest, IdsFromPeersMatchOnlyThemselves) {
  put("DSCommonMsgs", {{"messageuuid", "a1"}, {"sender", "p1"}, {"status", "2"}});
  put("DSChatRoomMessage", {{"messageuuid", "r1"}, {"groupId", "room_1"}, {"status", "2"}});
  // Each of these would match too much if it were pasted into a query or read as a pattern. The
  // first would make a condition that holds for every record, and % or _1 as wildcards would fit
  // both a1 and r1. As plain text none of them equals a stored id.
  const std::vector<std::string> hostile = {"' OR '1'='1", "a1' --", "%", "_1", "a1\"; DROP TABLE x"};
  for (const auto& id : hostile) {
    SCOPED_TRACE(id);
    DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(id, "0");
    DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId(id, "srv_x_1");
    ChatRoomDataStoreManager::deleteChatList(id);
    EXPECT_TRUE(DataStoreManager::qureyCommonMessagesWithUserID(id, 0, 15).empty());
    // No stored message belongs to such a group, so the id is built from its parts, and the odd
    // characters go into it unchanged.
    EXPECT_EQ(DataStoreManager::getMsgId(id, "57"), "mygroup_" + id + "_57");
  }
  EXPECT_EQ(statusOf("DSCommonMsgs", "a1"), "2");
  EXPECT_EQ(statusOf("DSChatRoomMessage", "r1"), "2");
  // Room room_1 keeps its one line, although deleteChatList was called with every one of the
  // texts.
  EXPECT_EQ(all("DSChatRoomMessage").size(), 1u);
}

// The program acknowledges a received message with a receipt carrying that message's id, and the
// server's receipt of the receipt comes back with it: the received message keeps its id (by which
// a second delivery is known as a repeat) and its status; only the user's own message changes.
TEST_F(MessageQueriesTest, TheServersReceiptOfOurReceiptLeavesTheReceivedMessageAlone) {
  put("DSCommonMsgs", {{"messageuuid", "b-1"}, {"sender", "10002"}, {"status", "1"}});
  put("DSThumbMsgs", {{"messageuuid", "b-1"}, {"sender", "10002"}, {"msgType", "normalchat"},
                      {"status", "1"}});
  put("DSGroupMsgs", {{"messageuuid", "g-1"}, {"groupId", "1001"}, {"sender", "10003"},
                      {"status", "1"}, {"serialnumber", 5}});
  // The sender "you" marks this message as the user's own. The two planted before it have other
  // senders, which is what shields them from the status and id changes below.
  put("DSCommonMsgs", {{"messageuuid", "a-1"}, {"sender", "you"}, {"status", "2"}});
  for (const char* id : {"b-1", "g-1"}) {
    SCOPED_TRACE(id);
    DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(id, "3");
    DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId(id, "s9");
  }
  EXPECT_EQ(statusOf("DSCommonMsgs", "b-1"), "1");
  EXPECT_EQ(statusOf("DSThumbMsgs", "b-1"), "1");
  EXPECT_EQ(statusOf("DSGroupMsgs", "g-1"), "1");
  // Checks the id from the other side: had a swap gone through, a record would now be found under
  // s9.
  EXPECT_TRUE(all("DSCommonMsgs", store::same("messageuuid", "s9")).empty());
  EXPECT_TRUE(all("DSGroupMsgs", store::same("messageuuid", "s9")).empty());

  // The order matters for the check: the status is set under the old id a-1, then the id becomes
  // s10. Finding 3 under s10 shows that the swap keeps the record and its status.
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId("a-1", "3");
  DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId("a-1", "s10");
  EXPECT_EQ(statusOf("DSCommonMsgs", "s10"), "3");
}

// ---- Group message ids ----

TEST_F(MessageQueriesTest, SerialNumberOfAMessageId) {
  struct Case {
    std::string id;
    std::string serial;
  };
  // The serial number is the third part of an id split at the underscores, and later parts are
  // ignored: srv_1001_57_x_y gives 57. Empty parts count as parts, so a__b gives b and a_b_ gives
  // an empty text. With fewer than three parts, as in 1001_57, the answer is 0.
  const std::vector<Case> cases = {
      {"mygroup_1001_57", "57"}, {"srv_1001_57_x_y", "57"}, {"a__b", "b"}, {"a_b_", ""},
      {"1001_57", "0"},          {"57", "0"},               {"", "0"},     {" ", "0"},
      {"null", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("id \"" + c.id + "\"");
    EXPECT_EQ(DataStoreManager::subMsgNumber(c.id), c.serial);
    // Group chats and chat rooms have separate functions for this, and the two must agree on every
    // id.
    EXPECT_EQ(ChatRoomDataStoreManager::subMsgNumber(c.id), c.serial);
  }
}

TEST_F(MessageQueriesTest, MessageIdBySerialNumberPrefersAStoredServerId) {
  // Nothing is stored yet, so the id is put together from the group and the serial number.
  // subMsgNumber must get the same 57 back out of it, since it is the third part.
  const std::string built = DataStoreManager::getMsgId("1001", "57");
  EXPECT_EQ(built, "mygroup_1001_57");
  EXPECT_EQ(DataStoreManager::subMsgNumber(built), "57");

  // A local id (no "_") and a message of another type are not server ids of the group chat.
  put("DSGroupMsgs", groupMessage("LOCALID", "1001", 57, kBaseMs));
  put("DSGroupMsgs", {{"messageuuid", "sys_1001_58"}, {"groupId", "1001"},
                      {"msgType", "groupnotice"}, {"serialnumber", 58}});
  EXPECT_EQ(DataStoreManager::getMsgId("1001", "57"), "mygroup_1001_57");
  EXPECT_EQ(DataStoreManager::getMsgId("1001", "58"), "mygroup_1001_58");

  put("DSGroupMsgs", groupMessage("srv_1001_59", "1001", 59, kBaseMs));
  EXPECT_EQ(DataStoreManager::getMsgId("1001", "59"), "srv_1001_59");
  // Serial number 59 is stored for group 1001 only, so the same number in group 1002 still gets a
  // built id.
  EXPECT_EQ(DataStoreManager::getMsgId("1002", "59"), "mygroup_1002_59");
}

// ---- History pages ----

TEST_F(MessageQueriesTest, OneToOnePagesAreNewestPagesOldestFirst) {
  // Twenty messages with partner P1, incoming and own, stored at distinct milliseconds but
  // created out of order: the page order must come from the stored time, not the row order.
  for (int k = 0; k < 20; ++k) {
    // 7 and 20 have no common factor, so the remainders do not repeat while k runs from 0 to 19.
    const int i = (k * 7) % 20 + 1;  // 1, 8, 15, 2, ... every number once
    Json message = {{"messageuuid", fmt::format("m{}", i)}, {"msgContent", fmt::format("m{}", i)},
                    {"msgType", "normalchat"}, {"senTime", double(kBaseMs + i)},
                    {"receiveTime", std::to_string(kBaseMs + 100 + i)}, {"status", "1"}};
    // Odd numbers are incoming messages with P1 as sender, even ones are own messages with p1 as
    // receiver. The two spellings check that both fields are matched without regard to case.
    if (i % 2) {
      message["sender"] = "P1";
      message["audioType"] = "1";
    } else {
      message["sender"] = "you";
      message["receiver"] = "p1";
    }
    put("DSCommonMsgs", message);
  }
  // Newer than all twenty messages, so it would take a place on the first page if the partner were
  // not checked.
  put("DSCommonMsgs", {{"messageuuid", "other"}, {"sender", "P2"},
                       {"receiveTime", std::to_string(kBaseMs + 500)}});

  const Json page0 = DataStoreManager::qureyCommonMessagesWithUserID("p1", 0, 15);
  // The offset counts from the newest message. Offset 0 takes the fifteen newest of the twenty, m6
  // to m20, and puts the oldest of them first. Offset 15 leaves m1 to m5, and offset 20 leaves
  // nothing.
  EXPECT_EQ(texts(page0, "msg"), messageNames(6, 20));
  const Json page1 = DataStoreManager::qureyCommonMessagesWithUserID("P1", 15, 15);
  EXPECT_EQ(texts(page1, "msg"), messageNames(1, 5));
  EXPECT_TRUE(DataStoreManager::qureyCommonMessagesWithUserID("P1", 20, 15).empty());

  // A page item has its own field names and fills gaps: msgContent becomes msg, a missing
  // audioType becomes 0 and a missing payload an empty text. The time comes from senTime, kBaseMs
  // + 20, and not from receiveTime, which is kBaseMs + 120.
  EXPECT_EQ(page0.back(), (Json{{"sender", "you"}, {"msg", "m20"},
                                {"time", "1781488800020.000000"}, {"msgType", "normalchat"},
                                {"audioType", "0"}, {"payload", ""}, {"messageuuid", "m20"},
                                {"status", "1"}}));
  EXPECT_EQ(page0[1].at("audioType"), "1");  // m7, incoming
}

TEST_F(MessageQueriesTest, MessagesStoredInOneInstantComeInTheOrderTheyWereMade) {
  // Pictures picked together are stored within one millisecond; a page shows them as picked.
  struct Case {
    const char* entity;
    std::function<Json(const std::string& id)> message;
    // Reads a page of the same store, so that one loop can check both stores.
    std::function<Json(int64_t offset, int64_t size)> page;
  };
  const std::vector<Case> cases = {
      {"DSCommonMsgs",
       [](const std::string& id) {
         return Json{{"messageuuid", id}, {"msgContent", id}, {"sender", "you"}, {"receiver", "p1"},
                     {"msgType", "normalchat"}, {"senTime", double(kBaseMs)},
                     {"receiveTime", std::to_string(kBaseMs)}, {"status", "10"}};
       },
       [](int64_t offset, int64_t size) { return DataStoreManager::qureyCommonMessagesWithUserID("p1", offset, size); }},
      {"DSGroupMsgs",
       [](const std::string& id) { return groupMessage(id, "G1", 7, kBaseMs); },
       [](int64_t offset, int64_t size) {
         return DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("G1", offset, size);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity);
    for (const char* id : {"early", "a", "b", "c"}) {
      Json message = c.message(id);
      // This one is a millisecond older and, in the group store, has serial number 6 instead of 7,
      // so it sorts first by either field. The other three agree in both, and only the order of
      // their creation can tell them apart.
      if (std::string(id) == "early") {
        message["receiveTime"] = std::to_string(kBaseMs - 1);
        message["senTime"] = double(kBaseMs - 1);
        if (message.contains("serialnumber")) message["serialnumber"] = 6;
      }
      put(c.entity, message);
    }
    EXPECT_EQ(texts(c.page(0, 10), "messageuuid"), (std::vector<std::string>{"early", "a", "b", "c"}));
    // A page of three drops the oldest message and keeps the tied ones in the order they were
    // made. Taking the newest first and turning the page round must not reverse them.
    EXPECT_EQ(texts(c.page(0, 3), "messageuuid"), (std::vector<std::string>{"a", "b", "c"}));
  }
}

// Plants one fixed history for the page tests. G1 gets seven messages: s1, s2, s3a, s3b, s4, s5
// and s6. Their times rise by 10 ms with each serial number, except that s3a is at +31 and s3b at
// +32. They are created out of order, so a correct page cannot come from the order of creation.
class GroupPagesTest : public MessageQueriesTest {
 protected:
  void SetUp() override {
    MessageQueriesTest::SetUp();
    // Serial numbers 1 to 6 of group G1; serial 3 twice (two messages the server numbered
    // alike), the later one created first. Own messages may name the group as receiver only.
    put("DSGroupMsgs", groupMessage("s3b", "G1", 3, kBaseMs + 32));
    for (int serial : {5, 1, 4, 2}) {
      put("DSGroupMsgs", groupMessage(fmt::format("s{}", serial), "G1", serial,
                                      kBaseMs + serial * 10));
    }
    put("DSGroupMsgs", groupMessage("s3a", "G1", 3, kBaseMs + 31));
    // The helper writes a groupId, so it is erased again. The record then has no such field, and
    // G1 stands in receiver alone.
    Json own = groupMessage("s6", "", 6, kBaseMs + 60);
    own.erase("groupId");
    own["receiver"] = "G1";
    put("DSGroupMsgs", own);
    // Has the serial number and the time of s4 but belongs to G2, so it must not turn up beside
    // s4.
    put("DSGroupMsgs", groupMessage("other", "G2", 4, kBaseMs + 40));
  }
};

TEST_F(GroupPagesTest, PagesByOffsetSortBySerialNumberThenTime) {
  const Json newest = DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("g1", 0, 4);
  // The newest four of seven. The page border falls between the two messages numbered 3: s3b at
  // +32 is still in, and s3a at +31 opens the gap to the next page, where it comes last.
  EXPECT_EQ(texts(newest, "messageuuid"), (std::vector<std::string>{"s3b", "s4", "s5", "s6"}));
  const Json older = DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("G1", 4, 4);
  EXPECT_EQ(texts(older, "messageuuid"), (std::vector<std::string>{"s1", "s2", "s3a"}));
  // Offset 7 equals the number of messages in G1, so nothing is left for this page.
  EXPECT_TRUE(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("G1", 7, 4).empty());
}

TEST_F(GroupPagesTest, PagesByRangeHoldLowerUpToUpperExcluded) {
  // The upper bound is given first and the lower one second: 5 and 2 select serial numbers 2, 3
  // and 4, with both messages numbered 3. Equal bounds, as in the next call, select nothing.
  const Json range =
      DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber("G1", 5, 2);
  EXPECT_EQ(texts(range, "messageuuid"), (std::vector<std::string>{"s2", "s3a", "s3b", "s4"}));
  EXPECT_TRUE(
      DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber("G1", 4, 4)
          .empty());
  // The range and time forms compare the group id exactly.
  EXPECT_TRUE(
      DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTimeStartserialnumber("g1", 9, 0)
          .empty());
}

TEST_F(GroupPagesTest, PagesBySerialNumberAndTimeHoldWhatStandsAboveTheFirstShownMessage) {
  // Below serial 4 whatever their times; of serial 4 only what is older than the time given.
  struct Case {
    int64_t serial;
    // An upper limit, filled from the newest end: size 2 below serial number 4 gives s3a and s3b,
    // not s1 and s2.
    int64_t size;
    int64_t time;
    std::vector<std::string> ids;
  };
  // In the last case s6 itself was written at +60, before the time +61, so it is included and all
  // seven messages come back. In the first case s4 at +40 is not older than +32 and stays out.
  const Case cases[] = {
      // The newest two below s4 (whose own time leaves it out).
      {4, 2, kBaseMs + 32, {"s3a", "s3b"}},
      // Of the two numbered 3 only the one written before the time.
      {3, 15, kBaseMs + 32, {"s1", "s2", "s3a"}},
      // Lines numbered before are taken even when written at or after the time (a burst that
      // shares its second).
      {4, 15, kBaseMs + 20, {"s1", "s2", "s3a", "s3b"}},
      {6, 15, kBaseMs + 61, {"s1", "s2", "s3a", "s3b", "s4", "s5", "s6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.serial);
    const Json page = DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("G1", c.serial, c.size, c.time);
    EXPECT_EQ(texts(page, "messageuuid"), c.ids);
  }
}

TEST_F(GroupPagesTest, NewestGroupMessageAsADictionary) {
  // A group without messages gives a Json null, not an empty object.
  EXPECT_TRUE(DataStoreManager::qThumbMessagesWithGroupId("G3").is_null());

  DataStoreManager::deleteGroupMsgInCommentWithUUid("s5");
  // The answer is s5 and not s6, because s6 names the group only as receiver and this query goes
  // by groupId. Being hidden does not take s5 out of the running; it is returned with hideStatus
  // true.
  const Json newest = DataStoreManager::qThumbMessagesWithGroupId("g1");
  // The item has two times: time is senTime written with six decimals, and receiveTime is passed
  // on as it was stored. The serial number stays a number here.
  EXPECT_EQ(newest, (Json{{"sender", ""}, {"msg", "s5"}, {"time", "1781488800050.000000"},
                          {"msgType", "groupchat"}, {"payload", ""}, {"messageuuid", "s5"},
                          {"status", "1"}, {"audioType", "0"}, {"teamPosition", ""},
                          {"serialnumber", 5}, {"receiveTime", "1781488800050"},
                          {"hideStatus", true}}));
}

// ---- Server ids ----

TEST_F(MessageQueriesTest, ServerIdReplacesTheLocalIdWithItsSerialNumber) {
  put("DSCommonMsgs", {{"messageuuid", "local-1"}, {"sender", "you"}, {"receiver", "p1"}});
  put("DSThumbMsgs", {{"messageuuid", "local-1"}, {"sender", "p1"}, {"msgType", "normalchat"}});
  put("DSGroupMsgs", groupMessage("local-2", "1001", 56, kBaseMs));
  // A conversation row holds its serial number as text, while the group message above holds a
  // number. The swap has to write each in its own form, 57 to the message and "57" to the row.
  put("DSThumbMsgs", {{"messageuuid", "local-2"}, {"groupId", "1001"}, {"msgType", "groupchat"},
                      {"serialnumber", "56"}});
  put("DSChatRoomMessage", {{"messageuuid", "local-3"}, {"groupId", "r1"}, {"serialnumber", 0}});

  // The local id alone decides which store is changed; the caller names none. The serial number is
  // taken from the new id, so srv_r1_12 turns the 0 of the room line into 12.
  DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId("LOCAL-1", "srv_p1_90");
  DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId("local-2", "srv_1001_57");
  DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId("local-3", "srv_r1_12");
  DataStoreManager::refreshNormalMessageOrGroupMessageIdWithId("", "srv_x_1");

  EXPECT_TRUE(all("DSCommonMsgs", store::same("messageuuid", "srv_p1_90")).size() == 1);
  auto group = store::findFirst("DSGroupMsgs", store::same("messageuuid", "srv_1001_57"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->value("serialnumber"), Json(57));
  auto room = store::findFirst("DSChatRoomMessage", store::same("messageuuid", "srv_r1_12"));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->value("serialnumber"), Json(12));

  auto groupRow = store::findFirst("DSThumbMsgs", store::same("groupId", "1001"));
  EXPECT_EQ(groupRow->text("messageuuid"), "srv_1001_57");
  EXPECT_EQ(groupRow->value("serialnumber"), Json("57"));
  EXPECT_EQ(rowOf("p1")->text("messageuuid"), "srv_p1_90");
  // The row was planted without a serial number, and the swap adds the 90 from srv_p1_90.
  EXPECT_EQ(rowOf("p1")->text("serialnumber"), "90");
}

// ---- Conversation list ----

TEST_F(MessageQueriesTest, ConversationListIsNewestFirstPerSayHiType) {
  put("DSThumbMsgs", {{"sender", "a"}, {"sayHiType", "1"}, {"receiveTime", "1781488800001"}});
  put("DSThumbMsgs", {{"sender", "b"}, {"sayHiType", "1"}, {"receiveTime", "1781488800300"},
                      {"payLoad", "{}"}, {"sendTime", double(kBaseMs)}, {"unRead", "2"},
                      {"msgType", "normalchat"}, {"senderType", "commonUser"}});
  put("DSThumbMsgs", {{"sender", "c"}, {"sayHiType", "1"}, {"receiveTime", "1781488800020"}});
  // The newest row of all, but of sayHiType 2, so the list for type 1 must leave it out.
  put("DSThumbMsgs", {{"sender", "d"}, {"sayHiType", "2"}, {"receiveTime", "1781488800900"}});

  const Json list = DataStoreManager::qAllThumbMessagesWithType("1");
  // Receive times of +300, +20 and +1 put the rows in this order, which is not the one they were
  // planted in.
  EXPECT_EQ(texts(list, "senderId"), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(DataStoreManager::qureyAllThumbMessagesWithType("1"), list);
  // The list renames stored fields: sender comes out as senderId and payLoad as payload. What the
  // row never had, such as the nickname, is an empty text, and sendTime is a number turned into
  // text with six decimals.
  EXPECT_EQ(list.front(), (Json{{"senderId", "b"}, {"senderNickname", ""}, {"msgContent", ""},
                                {"groupId", ""}, {"senderType", "commonUser"},
                                {"sendTime", "1781488800000.000000"}, {"unRead", "2"},
                                {"msgType", "normalchat"}, {"messageuuid", ""}, {"status", ""},
                                {"sayHiType", "1"}, {"receiveTime", "1781488800300"},
                                {"payload", "{}"}}));

  // Gives the row itself and not a list, or null when no row has the type.
  EXPECT_EQ(DataStoreManager::qSayHiMsg("2").at("senderId"), "d");
  EXPECT_TRUE(DataStoreManager::qSayHiMsg("3").is_null());
}

// ---- Rows after a deleted message ----

TEST_F(MessageQueriesTest, OneToOneRowAfterDeleteTakesTheLastMessageAndSparesGroupRows) {
  put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "commonUser"}, {"msgType", "normalchat"},
                      {"msgContent", "deleted"}, {"unRead", "3"}, {"status", "1"},
                      {"messageuuid", "m9"}});
  // The partner also wrote the last line of a group: that row is not the partner's.
  put("DSThumbMsgs", {{"sender", "P1"}, {"senderType", "groupmsg"}, {"msgType", "groupchat"},
                      {"groupId", "g1"}, {"msgContent", "group line"}});

  // The Json is the last message that remains, with the field names of a history page, and false
  // means that the rows are to be kept. P1 must find the row stored for p1.
  DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(
      {{"msg", "still here"}, {"time", std::to_string(kBaseMs + 5)}}, "P1", false);
  base::drainAllLoops();
  auto row = store::findFirst("DSThumbMsgs", store::same("msgType", "normalchat"));
  EXPECT_EQ(row->text("msgContent"), "still here");
  EXPECT_EQ(store::messageTimeText(*row, "sendTime"), "1781488800005.000000");
  // Only what the row shows of the message is renewed. The unread count and the message id of the
  // row stay as they were.
  EXPECT_EQ(row->text("unRead"), "3");
  EXPECT_EQ(row->text("messageuuid"), "m9");

  put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "commonUser"}, {"msgType", "payloadchat"}});
  // With true the rows are deleted, so no remaining message is needed and null will do. Both the
  // normalchat and the payloadchat row of p1 go, which leaves the group row as the only one of
  // three.
  DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(nullptr, "p1", true);
  base::drainAllLoops();
  const auto left = all("DSThumbMsgs");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->text("msgContent"), "group line");
}

TEST_F(MessageQueriesTest, EveryOneToOneRowOfThePartnerFollowsTheDelete) {
  // The chat shows the partner's messages of every type together, so each of his rows showed
  // the deleted line and each must take the new last one, or go when none is left.
  struct Case {
    const char* name;
    // True deletes the partner's rows. The message is passed in both cases, and in the second it
    // must not bring a row back.
    bool ifDel;
    std::vector<std::string> contents;  // of the partner's rows afterwards
  };
  const std::vector<Case> cases = {
      {"a message is left", false, {"still here", "still here"}},
      {"no message is left", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases run in one test on the same database, so rows of the first would otherwise be
    // counted in the second.
    store::saveNow([](db::Context& context) { context.deleteAll("DSThumbMsgs", db::Predicate::all()); });
    for (const char* msgType : {"normalchat", "payloadchat"})
      put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "commonUser"}, {"msgType", msgType},
                          {"msgContent", "deleted"}, {"unRead", "1"}});
    put("DSThumbMsgs", {{"sender", "p2"}, {"senderType", "commonUser"},
                        {"msgType", "normalchat"}, {"msgContent", "other chat"}});

    DataStoreManager::refreshThumbMsgsAfterDeleteCommonMsg(
        {{"msg", "still here"}, {"time", std::to_string(kBaseMs + 9)}}, "P1", c.ifDel);
    base::drainAllLoops();
    std::vector<std::string> contents;
    // When the rows are gone this loop does not run and the list stays empty, which is what the
    // second case expects.
    for (const auto& row : all("DSThumbMsgs", store::same("sender", "p1"))) {
      contents.push_back(row->text("msgContent"));
      EXPECT_EQ(store::messageTimeText(*row, "sendTime"), "1781488800009.000000");
      EXPECT_EQ(row->text("unRead"), "1");
    }
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(rowOf("p2")->text("msgContent"), "other chat");
  }
}

TEST_F(MessageQueriesTest, GroupRowAfterDeleteNamesTheSignedInUserForOwnMessages) {
  base::UserDefaults::standard().setString("MyUserId", "42");
  put("DSuser", {{"userId", "42"}, {"nickName", "me"}});
  // The nickname is looked up through UserManager. Its cache is cleared after the id and the
  // DSuser record are written, so that a user remembered from before cannot answer in place of
  // user 42.
  UserManager::singleton().clearCache();
  put("DSThumbMsgs", {{"sender", "someone"}, {"senderNickname", "S"}, {"groupId", "G1"},
                      {"msgType", "groupchat"}, {"sayHiType", "1"}, {"unRead", "4"}});

  // The sender " you " is trimmed and recognised as the signed-in user, so the row gets the id 42
  // and the nickname "me" instead of the literal word. The group id g1 must find the row stored as
  // G1.
  DataStoreManager::refreshGroupThumbMsgsAfterDeleteCommonMsg(
      {{"sender", " you "}, {"msg", "mine"}, {"payload", "{\"a\":1}"},
       {"time", std::to_string(kBaseMs + 7)}},
      "g1", false);
  base::drainAllLoops();
  auto row = store::findFirst("DSThumbMsgs", store::same("groupId", "G1"));
  EXPECT_EQ(row->text("sender"), "42");
  EXPECT_EQ(row->text("senderNickname"), "me");
  EXPECT_EQ(row->text("msgContent"), "mine");
  EXPECT_EQ(row->text("payLoad"), "{\"a\":1}");
  EXPECT_EQ(store::messageTimeText(*row, "sendTime"), "1781488800007.000000");
  // As with one-to-one rows, the unread count is not touched by the refresh.
  EXPECT_EQ(row->text("unRead"), "4");

  // Nothing remains in the group, so the row goes and the null message is not read.
  DataStoreManager::refreshGroupThumbMsgsAfterDeleteCommonMsg(nullptr, "G1", true);
  base::drainAllLoops();
  EXPECT_TRUE(all("DSThumbMsgs").empty());
}

}  // namespace

}  // namespace message_queries_test
