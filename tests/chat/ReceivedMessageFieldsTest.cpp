// A received chat message with every field of its frame set, from the chat server to the store
// and the screens: the message record and the conversation row hold each field where it belongs
// (the sender as delivered on the record, trimmed where a row is keyed by it), and the
// notification carries the incoming message dictionary with every key.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MessageHandlersFixture.h"
#include "app/GameCommon.h"
#include "db/Record.h"
#include "store/StoreSupport.h"

namespace received_message_fields_test {

namespace {

using Json = base::Json;

constexpr const char* kPayload = R"({"type":"img","thumb":"a/b.jpg","w":640})";

// Every field of the frame set; the sender's id with blanks around it.
ChatMsg everyField(const std::string& msgType, const std::string& id, const std::string& body) {
  ChatMsg msg;
  msg.msgId = id;
  msg.serverId = "s-" + id;
  msg.from = " 20002 @chat.zorvi";
  msg.toUser = "10001@chat.zorvi";
  msg.msgType = msgType;
  msg.msgTime = "1781488800123";
  msg.serialNum = "7";
  msg.number = "3";
  msg.body = body;
  msg.payload = kPayload;
  msg.resv1 = "r1";
  msg.resv2 = "r2";
  msg.resv3 = "r3";
  return msg;
}

}  // namespace

class ReceivedMessageFieldsTest : public MessageHandlersTest {};

TEST_F(ReceivedMessageFieldsTest, EveryFieldIsStoredAndAnnouncedWhereItBelongs) {
  const double sent = store::messageDate("1781488800123");
  struct Case {
    const char* name;
    ChatMsg msg;
    const char* notification;
    Json userInfo;
    const char* entity;
    Json record;
    db::Predicate row;
    Json rowValues;
    std::string receiptTo;
  };
  ChatMsg group = everyField("groupchat", "mygroup_g7_41", R"({"userNickName":"A","content":"  集合 \n"})");
  group.groupId = "g7";
  const std::vector<Case> cases = {
      {"one-to-one",
       everyField("normalchat", "f1", "  在吗 \n"),
       "my_normalchatmsg",
       {{"msg", "  在吗 \n"}, {"sender", " 20002 "}, {"msgId", "f1"}, {"time", "1781488800123"},
        {"msgType", "normalchat"}, {"toId", "10001"}, {"payload", kPayload}, {"groupid", ""},
        {"serverid", "s-f1"}, {"number", "3"}, {"serialnumber", "7"}, {"sayHiType", "1"}},
       "DSCommonMsgs",
       {{"messageuuid", "f1"}, {"sender", " 20002 "}, {"receiver", nullptr},
        {"senderNickname", nullptr}, {"msgContent", "  在吗 \n"}, {"msgType", "normalchat"},
        {"payload", kPayload}, {"senTime", sent}, {"status", "1"}, {"audioType", "1"},
        {"msgFilesID", nullptr}},
       store::same("sender", "20002") && store::same("msgType", "normalchat"),
       {{"sender", "20002"}, {"senderNickname", ""}, {"senderimg", ""}, {"senderType", "commonUser"},
        {"msgType", "normalchat"}, {"msgContent", "  在吗 \n"}, {"payLoad", kPayload},
        {"sendTime", sent}, {"sendTimeStr", nullptr}, {"unRead", "1"}, {"messageuuid", "f1"},
        {"status", "1"}, {"sayHiType", "1"}, {"groupId", nullptr}, {"serialnumber", nullptr},
        {"receiver", nullptr}},
       "20002@chat.zorvi"},
      {"group",
       group,
       "my_groupchatmsg",
       {{"msg", "  集合 \n"}, {"sender", " 20002 "}, {"msgId", "mygroup_g7_41"},
        {"time", "1781488800123"}, {"msgType", "groupchat"}, {"toId", "10001"},
        {"payload", kPayload}, {"groupid", "g7"}, {"serverid", "s-mygroup_g7_41"}, {"number", "3"},
        {"serialnumber", "41"}, {"groupId", "g7"}, {"sayHiType", "1"}},
       "DSGroupMsgs",
       {{"messageuuid", "mygroup_g7_41"}, {"sender", " 20002 "}, {"receiver", nullptr},
        {"senderNickname", nullptr}, {"msgContent", "  集合 \n"}, {"msgType", "groupchat"},
        {"payload", kPayload}, {"senTime", sent}, {"status", "1"}, {"audioType", "1"},
        {"msgFilesID", nullptr}, {"groupId", "g7"}, {"teamPosition", ""}, {"serialnumber", 41},
        {"hideStatus", false}},
       store::same("groupId", "g7") && store::same("msgType", "groupchat"),
       {{"sender", " 20002 "}, {"senderNickname", nullptr}, {"senderimg", nullptr},
        {"senderType", "groupmsg"}, {"msgType", "groupchat"}, {"msgContent", "  集合 \n"},
        {"payLoad", kPayload}, {"sendTime", sent}, {"sendTimeStr", nullptr}, {"unRead", "1"},
        {"messageuuid", "mygroup_g7_41"}, {"status", "1"}, {"sayHiType", "1"}, {"groupId", "g7"},
        {"serialnumber", "41"}, {"receiver", nullptr}},
       "g7@group.chat.zorvi"},
  };
  watch({"my_normalchatmsg", "my_groupchatmsg"});
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A moment of its own for each message: two stored in one instant take receive times
    // one apart, in the order stored.
    test::clock().advance(0.01);
    deliver({c.msg});
    // The clock is the test's: it stood still while the message was stored.
    const std::string now = GameCommon::getCurrentTime();

    const auto posted = posts(c.notification);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].userInfo, c.userInfo);
    EXPECT_TRUE(posted[0].object.is_null());

    const auto records = store::findAll(c.entity, store::same("messageuuid", c.msg.msgId));
    ASSERT_EQ(records.size(), 1u);
    Json record = records[0]->dictionary();
    EXPECT_EQ(record["receiveTime"], now);
    record.erase("receiveTime");
    EXPECT_EQ(record, c.record);

    const auto rows = store::findAll("DSThumbMsgs", c.row);
    ASSERT_EQ(rows.size(), 1u);
    Json row = rows[0]->dictionary();
    EXPECT_EQ(row["receiveTime"], now);
    row.erase("receiveTime");
    EXPECT_EQ(row, c.rowValues);

    const auto sentBack = receiptsFor(c.msg.msgId);
    ASSERT_EQ(sentBack.size(), 1u);
    EXPECT_EQ(sentBack[0].to, c.receiptTo);
    EXPECT_EQ(sentBack[0].body,
              (Json{{"src_id", c.msg.msgId}, {"received", "true"}, {"msgStatus", "Delivered"}}));
  }
}

}  // namespace received_message_fields_test
