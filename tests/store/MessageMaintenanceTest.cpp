// Changes after storing: uploaded payloads, unread resets, deleting or hiding one message, and
// deleting a conversation, the daily news or every chat.

#include <string>
#include <thread>

#include "store/LocalStoreFixture.h"

namespace message_maintenance_test {

namespace {

using Json = base::Json;

// Adds counting and lookup by message id to the store fixture. Both read the saved records
// directly, so a test must drain the loops first when the call it checks is a queued one.
class MessageMaintenanceTest : public LocalStoreTest {
 protected:
  static size_t countOf(const char* entity, const db::Predicate& predicate = db::Predicate::all()) {
    return all(entity, predicate).size();
  }
  // Gives null when no record has the id, so callers use the result directly only for an id they
  // have planted.
  static db::RecordPtr messageWithId(const char* entity, const std::string& msgId) {
    return store::findFirst(entity, store::same("messageuuid", msgId));
  }
};

// One id is planted in both message tables and in a conversation row, which shows how far each
// call reaches: changeMyMessage writes to DSCommonMsgs and changeMyGroupMessage to DSGroupMsgs.
// The status of the message and the row's own payLoad are not part of the change.
TEST_F(MessageMaintenanceTest, UploadedPayloadReplacesOnlyTheMessagePayload) {
  put("DSCommonMsgs", {{"messageuuid", "pic-1"}, {"payload", "{\"local\":1}"}, {"status", "10"}});
  put("DSGroupMsgs", {{"messageuuid", "pic-1"}, {"payload", "{\"local\":1}"}});
  put("DSThumbMsgs", {{"messageuuid", "pic-1"}, {"sender", "p1"}, {"payLoad", "{\"local\":1}"}});

  // PIC-1 must find pic-1, since the case of an id does not matter here. The unknown id that
  // follows must not create a record, which the count of one below confirms.
  DataStoreManager::changeMyMessage("PIC-1", "{\"key\":\"up\"}");
  DataStoreManager::changeMyMessage("missing", "{\"key\":\"x\"}");
  base::drainAllLoops();
  EXPECT_EQ(messageWithId("DSCommonMsgs", "pic-1")->text("payload"), "{\"key\":\"up\"}");
  EXPECT_EQ(messageWithId("DSCommonMsgs", "pic-1")->text("status"), "10");
  EXPECT_EQ(messageWithId("DSGroupMsgs", "pic-1")->text("payload"), "{\"local\":1}");
  EXPECT_EQ(rowOf("p1")->text("payLoad"), "{\"local\":1}");
  EXPECT_EQ(countOf("DSCommonMsgs"), 1u);

  DataStoreManager::changeMyGroupMessage("pic-1", "{\"key\":\"g\"}");
  base::drainAllLoops();
  EXPECT_EQ(messageWithId("DSGroupMsgs", "pic-1")->text("payload"), "{\"key\":\"g\"}");
}

TEST_F(MessageMaintenanceTest, UnreadResetsAddressOneRowAndReportOnTheMainQueue) {
  put("DSThumbMsgs", {{"sender", "p1"}, {"msgType", "normalchat"}, {"unRead", "5"}});
  put("DSThumbMsgs", {{"sender", "p1"}, {"msgType", "payloadchat"}, {"unRead", "2"}});
  put("DSThumbMsgs", {{"sender", "p2"}, {"msgType", "payloadchat"}, {"unRead", "7"}});
  // This row is reset by its message type alone; the call that does so names no sender.
  put("DSThumbMsgs", {{"sender", "a1"}, {"msgType", "groupApplicationState"}, {"unRead", "3"}});

  SaveReport read;
  SaveReport nothing;
  DataStoreManager::blankMsgUnreadCountForUser("P1", read.recorder());
  // The only row of p2 is a payloadchat row, which this reset does not touch. The completion still
  // runs, with false and an empty error text, so a caller can tell "nothing changed" from a
  // failure that carries a text.
  DataStoreManager::blankMsgUnreadCountForUser("p2", nothing.recorder());
  DataStoreManager::blankMsgUnreadCountFormsgType("groupApplicationState");
  base::drainAllLoops();

  EXPECT_TRUE(read.saved);
  // The completion must run on the thread of the test, which drains the loops and so plays the
  // main queue.
  EXPECT_EQ(read.thread, std::this_thread::get_id());
  EXPECT_TRUE(nothing.called);
  EXPECT_FALSE(nothing.saved);
  EXPECT_EQ(nothing.error, "");
  // Two rows can share a sender, as those of p1 do, so a row is picked by sender and message type
  // together. The row must exist, because the lookup result is used at once.
  auto unread = [](const char* sender, const char* msgType) {
    return store::findFirst("DSThumbMsgs", store::same("sender", sender) &&
                                               store::same("msgType", msgType))
        ->text("unRead");
  };
  EXPECT_EQ(unread("p1", "normalchat"), "0");
  EXPECT_EQ(unread("p1", "payloadchat"), "2");
  EXPECT_EQ(unread("p2", "payloadchat"), "7");
  EXPECT_EQ(unread("a1", "groupApplicationState"), "0");
}

TEST_F(MessageMaintenanceTest, DeletingOneMessageRemovesEveryCopyOfItsId) {
  // An own message stored twice has two records under one id: both lines go.
  put("DSCommonMsgs", {{"messageuuid", "dup"}, {"msgContent", "a"}});
  put("DSCommonMsgs", {{"messageuuid", "DUP"}, {"msgContent", "a"}});
  put("DSCommonMsgs", {{"messageuuid", "keep"}});
  // Records without an id cannot be told apart: an empty id removes one of them only.
  put("DSCommonMsgs", {{"messageuuid", ""}, {"msgContent", "invite 1"}});
  put("DSCommonMsgs", {{"messageuuid", ""}, {"msgContent", "invite 2"}});

  // Dup matches both planted spellings, so two records go. The empty id then takes one of the two
  // invites, which leaves two of the five records: keep and one invite.
  DataStoreManager::deleteMsgInCommentWithUUid("Dup");
  DataStoreManager::deleteMsgInCommentWithUUid("");
  base::drainAllLoops();
  EXPECT_EQ(countOf("DSCommonMsgs", store::same("messageuuid", "dup")), 0u);
  EXPECT_EQ(countOf("DSCommonMsgs", store::same("messageuuid", "keep")), 1u);
  EXPECT_EQ(countOf("DSCommonMsgs", store::same("messageuuid", "")), 1u);
}

// Deleting a group message only sets hideStatus on its record. The record and its number 57 stay
// in the group's sequence, so the history does not show a gap there.
TEST_F(MessageMaintenanceTest, DeletingAGroupMessageHidesItAndKeepsItsSerialNumber) {
  put("DSGroupMsgs", {{"messageuuid", "srv_g1_57"}, {"groupId", "g1"}, {"serialnumber", 57},
                      {"hideStatus", false}});
  put("DSGroupMsgs", {{"messageuuid", "srv_g1_58"}, {"groupId", "g1"}, {"serialnumber", 58}});

  DataStoreManager::deleteGroupMsgInCommentWithUUid("SRV_G1_57");
  // Saved before returning: no draining needed.
  auto hidden = messageWithId("DSGroupMsgs", "srv_g1_57");
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->value("hideStatus"), Json(true));
  EXPECT_EQ(hidden->value("serialnumber"), Json(57));
  // Message 58 was stored without a hideStatus, and hiding its neighbour must not give it one. An
  // absent field reads as null, not as false.
  EXPECT_TRUE(messageWithId("DSGroupMsgs", "srv_g1_58")->value("hideStatus").is_null());
  // The page holds both messages, 57 and 58, because the query does not leave out hidden ones.
  EXPECT_EQ(DataStoreManager::qureyGroupMessagesSortBySerialnumberAndTime("g1", 0, 15).size(), 2u);
}

TEST_F(MessageMaintenanceTest, DeletingAConversationRemovesAllItsRowsAndMessagesOnly) {
  put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "commonUser"}, {"msgType", "normalchat"}});
  put("DSThumbMsgs", {{"sender", "P1"}, {"senderType", "commonUser"}, {"msgType", "payloadchat"}});
  // Rows of other lists that happen to carry the partner's id as sender.
  put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "groupmsg"}, {"msgType", "groupchat"},
                      {"groupId", "g1"}});
  put("DSThumbMsgs", {{"sender", "p1"}, {"senderType", "commonUser"},
                      {"msgType", "ravezivodAboutMe"}});
  put("DSCommonMsgs", {{"messageuuid", "in"}, {"sender", "p1"}, {"msgType", "normalchat"}});
  // An own message names the partner only as receiver, here in upper case. The delete therefore
  // has to look at sender and receiver, and to ignore case in both.
  put("DSCommonMsgs", {{"messageuuid", "out"}, {"sender", "you"}, {"receiver", "P1"},
                       {"msgType", "payloadchat"}});
  put("DSCommonMsgs", {{"messageuuid", "other"}, {"sender", "p2"}});
  put("DSGroupMsgs", {{"messageuuid", "group"}, {"sender", "p1"}, {"groupId", "g1"}});

  SaveReport wrongType;
  // The sender type is compared exactly. CommonUser with a capital C fits no row, so the call
  // reports false and removes nothing, not even the messages of p1.
  DataStoreManager::deleteMsgsWithSender("p1", "CommonUser", wrongType.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(wrongType.called);
  EXPECT_FALSE(wrongType.saved);
  EXPECT_EQ(countOf("DSThumbMsgs"), 4u);
  EXPECT_EQ(countOf("DSCommonMsgs"), 3u);

  SaveReport report;
  DataStoreManager::deleteMsgsWithSender("p1", "commonUser", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  const auto rows = all("DSThumbMsgs");
  // Two of the four rows go, those of p1 and P1. The group row is kept by its senderType, while
  // the ravezivodAboutMe row has the senderType commonUser and is kept by its msgType, so both
  // fields take part in the choice.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->text("msgType"), "groupchat");
  EXPECT_EQ(rows[1]->text("msgType"), "ravezivodAboutMe");
  const auto messages = all("DSCommonMsgs");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]->text("messageuuid"), "other");
  // What the partner wrote in group g1 belongs to the group and outlives the conversation.
  EXPECT_EQ(countOf("DSGroupMsgs"), 1u);
}

TEST_F(MessageMaintenanceTest, DeletingTheDailyNewsTakesItemsGamesAndItsRow) {
  put("DSNewsMsgs", {{"messageuuid", "n1"}, {"gameid", "1"}});
  put("DSNewsMsgs", {{"messageuuid", "n2"}, {"gameid", "2"}});
  put("DSNewsGameList", {{"gameid", "1"}, {"msgnum", "1"}});
  put("DSThumbMsgs", {{"sender", "SYS00000011"}, {"msgType", "dailynews"}});
  // This sender equals the gameid of a news game. The row must stay when game 1 is deleted, as it
  // is not of type dailynews.
  put("DSThumbMsgs", {{"sender", "1"}, {"msgType", "character"}});

  SaveReport report;
  DataStoreManager::deleteAllNewsMsgs(report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(countOf("DSNewsMsgs"), 0u);
  EXPECT_EQ(countOf("DSNewsGameList"), 0u);
  ASSERT_EQ(countOf("DSThumbMsgs"), 1u);
  EXPECT_EQ(rowOf("1")->text("msgType"), "character");
}

// Several records can lack an id, so an empty id names no particular voice message. The call has
// to turn it down and report false instead of marking whichever record it meets first.
TEST_F(MessageMaintenanceTest, PlayingAVoiceWithoutAnIdMarksNothingInEitherTable) {
  for (const char* table : {"group", "normal"}) {
    SCOPED_TRACE(table);
    const char* entity = std::string(table) == "group" ? "DSGroupMsgs" : "DSCommonMsgs";
    // The last loop of the round checks every record of the table, so the table must hold just the
    // three planted below.
    store::saveNow([entity](db::Context& context) { context.deleteAll(entity, db::Predicate::all()); });
    // Own records stored before they had an id, and a voice message that has one.
    put(entity, {{"messageuuid", ""}, {"audioType", "1"}});
    // Here the id field is absent rather than empty; both forms stand for a message without an id.
    put(entity, {{"audioType", "1"}});
    put(entity, {{"messageuuid", "v1"}, {"audioType", "1"}});

    SaveReport report;
    DataStoreManager::changeAudioTypeWithMsgId("", table, report.recorder());
    base::drainAllLoops();
    EXPECT_TRUE(report.called);
    EXPECT_FALSE(report.saved);
    for (const auto& record : all(entity)) EXPECT_EQ(record->text("audioType"), "1");
  }
}

TEST_F(MessageMaintenanceTest, ClearingAllChatsLeavesNoChatMessageAndKeepsNotices) {
  for (const char* msgType : {"normalchat", "payloadchat", "sayHi"})
    put("DSThumbMsgs", {{"sender", std::string("p-") + msgType}, {"msgType", msgType}});
  // The three rows belong to one group and differ only in sayHiType. All of them go, so the
  // clearing must not depend on that field.
  for (const char* sayHiType : {"1", "3", "4"})
    put("DSThumbMsgs", {{"groupId", "g1"}, {"msgType", "groupchat"}, {"sayHiType", sayHiType}});
  put("DSThumbMsgs", {{"sender", "a1"}, {"msgType", "groupApplicationState"}});
  put("DSThumbMsgs", {{"sender", "sys00000011"}, {"msgType", "dailynews"}});
  put("DSCommonMsgs", {{"messageuuid", "c1"}, {"msgType", "normalchat"}});
  // A message of another type whose row goes too: the chat's pages read every type, so a record
  // kept here would come back the next time the user opens that chat.
  put("DSCommonMsgs", {{"messageuuid", "c2"}, {"sender", "p-payloadchat"}, {"msgType", "payloadchat"},
                       {"receiveTime", "1781488800000"}});
  // Shows that the page query does find this message before the clearing. Without this check the
  // empty page expected later would prove nothing.
  ASSERT_EQ(DataStoreManager::qureyCommonMessagesWithUserID("p-payloadchat", 0, 20).size(), 1u);
  put("DSGroupMsgs", {{"messageuuid", "g1"}, {"groupId", "g1"}});
  put("DSTeamNotificationMsg", {{"msgId", "t1"}});
  put("DSPrepared", {{"msgId", "r1"}});
  put("DSChatRoomMessage", {{"messageuuid", "room-1"}, {"groupId", "r1"}});
  put("DSNewsMsgs", {{"messageuuid", "n1"}});
  put("DSuser", {{"userId", "p1"}});

  bool called = false;
  bool saved = false;
  // This completion takes the saved flag alone, so the two-argument recorder of SaveReport does
  // not fit. The flags are captured by reference and have to live until the loops are drained.
  DataStoreManager::clearAllChatMessage([&](bool didSave) {
    called = true;
    saved = didSave;
  });
  base::drainAllLoops();
  EXPECT_TRUE(called);
  EXPECT_TRUE(saved);

  const auto rows = all("DSThumbMsgs");
  // Eight rows were planted: three of one-to-one chats, three of the group and two notices. The
  // first six go, and the notices come back in the order they were planted.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->text("msgType"), "groupApplicationState");
  EXPECT_EQ(rows[1]->text("msgType"), "dailynews");
  for (const char* entity : {"DSCommonMsgs", "DSGroupMsgs", "DSTeamNotificationMsg", "DSPrepared"}) {
    SCOPED_TRACE(entity);
    EXPECT_EQ(countOf(entity), 0u);
  }
  EXPECT_TRUE(DataStoreManager::qureyCommonMessagesWithUserID("p-payloadchat", 0, 20).empty());
  // Room lines go with their room; news and users are not chats.
  for (const char* entity : {"DSChatRoomMessage", "DSNewsMsgs", "DSuser"}) {
    SCOPED_TRACE(entity);
    EXPECT_EQ(countOf(entity), 1u);
  }

  // Nothing left to clear: the block hears NO and the tab does not redraw.
  called = saved = false;
  // The two notice rows are still stored, but they do not count as something to clear.
  DataStoreManager::clearAllChatMessage([&](bool didSave) {
    called = true;
    saved = didSave;
  });
  base::drainAllLoops();
  EXPECT_TRUE(called);
  EXPECT_FALSE(saved);
}

}  // namespace

}  // namespace message_maintenance_test
