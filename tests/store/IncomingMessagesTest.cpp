// Messages that arrive from the chat server: their records, the conversation rows they raise,
// repeated deliveries, group system and history messages, and the chat screen's small changes.

#include <functional>
#include <thread>

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "store/LocalStoreFixture.h"

namespace incoming_messages_test {

namespace {

using Json = base::Json;

constexpr const char* kGreetingsRow = "1234567tqxxxxxxxx";

Json chatMessage(const std::string& msgId, const std::string& sender,
                 const std::string& sayHiType) {
  return {{"msgId", msgId},          {"sender", sender},        {"msg", "你好"},
          {"msgType", "normalchat"}, {"time", "1781488700123"}, {"payload", R"({"type":"img"})"},
          {"sayHiType", sayHiType}};
}

Json groupMessage(const std::string& msgId, const std::string& sender, const std::string& groupId) {
  return {{"msgId", msgId},         {"sender", sender},        {"msg", "开黑吗"},
          {"msgType", "groupchat"}, {"time", "1781488700456"}, {"groupId", groupId},
          {"serialnumber", "123"},  {"teamPosition", "2"}};
}

// Stores one message the way the chat handlers do and counts the SaveSuccess calls.
struct Delivery {
  int reported = 0;
  Json lastReported;
  std::vector<bool> repeats;

  DataStoreManager::SaveSuccess recorder() {
    return [this](const Json& message, bool repeat) {
      ++reported;
      lastReported = message;
      repeats.push_back(repeat);
    };
  }
};

class IncomingMessagesTest : public LocalStoreTest {
 protected:
  static db::RecordPtr groupRow(const std::string& groupId) {
    return store::findFirst("DSThumbMsgs", store::same("groupId", groupId) &&
                                               store::same("msgType", "groupchat") &&
                                               store::same("sayHiType", "1"));
  }
};

// ---- Repeated and id-less deliveries ----

TEST_F(IncomingMessagesTest, RedeliveryIsStoredOnceButReportedEachTimeAsARepeat) {
  struct Case {
    const char* name;
    const char* entity;
    Json message;
    const char* redeliveredId;  // the same id in other letters
    std::function<void(const Json&, DataStoreManager::SaveSuccess)> store;
    std::function<db::RecordPtr()> row;
  };
  const std::vector<Case> cases = {
      {"one-to-one greeting", "DSCommonMsgs", chatMessage("Msg-Ab1", "u7", "2"), "mSG-aB1",
       [](const Json& m, auto done) { DataStoreManager::storeNewNormalChatMsgs(m, done); },
       [] { return rowOf("u7"); }},
      {"group", "DSGroupMsgs", groupMessage("Grp-Ab1", "u8", "g1"), "gRP-aB1",
       [](const Json& m, auto done) { DataStoreManager::storeNewGroupMsgs(m, done); },
       [] { return groupRow("g1"); }},
      {"daily news", "DSNewsMsgs",
       {{"msgId", "News-1"}, {"msg", "n"}, {"msgType", "dailynews"},
        {"title", R"({"gameid":"2"})"}, {"time", "1781488700456"}},
       "nEWS-1", [](const Json& m, auto done) { DataStoreManager::saveDSNewsMsgs(m, done); },
       [] { return rowOf("sys00000011"); }},
      {"character notice", "DSOtherMsgs",
       {{"msgId", "Other-1"}, {"msg", "o"}, {"msgType", "pveScore"}, {"title", "t"},
        {"time", "1781488700456"}},
       "oTHER-1", [](const Json& m, auto done) { DataStoreManager::saveOtherMsgsWithData(m, done); },
       [] { return rowOf("1"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Delivery delivery;
    c.store(c.message, delivery.recorder());
    Json again = c.message;
    again["msgId"] = c.redeliveredId;
    c.store(again, delivery.recorder());

    EXPECT_EQ(all(c.entity).size(), 1u);
    ASSERT_NE(c.row(), nullptr);
    EXPECT_EQ(c.row()->text("unRead"), "1");
    EXPECT_EQ(delivery.reported, 2);
    EXPECT_EQ(delivery.lastReported, again);
    EXPECT_EQ(delivery.repeats, (std::vector<bool>{false, true}));
  }
  // The news counted once for its game too.
  EXPECT_EQ(store::findFirst("DSNewsGameList", store::same("gameid", "2"))->text("msgnum"), "1");
  // The greeting raised the greetings row once as well.
  EXPECT_EQ(rowOf(kGreetingsRow)->text("unRead"), "1");
}

TEST_F(IncomingMessagesTest, MessagesWithoutIdAreNotTakenForRepeats) {
  Json first = chatMessage("", "u7", "1");
  first.erase("msgId");
  Json second = first;
  second["msg"] = "第二条";
  DataStoreManager::storeNewNormalChatMsgs(first, nullptr);
  DataStoreManager::storeNewNormalChatMsgs(second, nullptr);

  Json group = groupMessage("", "u8", "g1");
  DataStoreManager::storeNewGroupMsgs(group, nullptr);
  DataStoreManager::storeNewGroupMsgs(group, nullptr);

  EXPECT_EQ(all("DSCommonMsgs").size(), 2u);
  EXPECT_EQ(rowOf("u7")->text("unRead"), "2");
  EXPECT_EQ(rowOf("u7")->text("msgContent"), "第二条");
  EXPECT_EQ(all("DSGroupMsgs").size(), 2u);
  EXPECT_EQ(groupRow("g1")->text("unRead"), "2");
}

// ---- Saving on the chat queue ----

TEST_F(IncomingMessagesTest, SaveSuccessRunsOnTheChatQueueWithTheMessageAlreadyStored) {
  auto chatQueue = base::Queue::createSerial("com.dispatch.xmpphelper");
  std::thread::id queueThread;
  std::thread::id reportThread;
  int64_t storedWhenReported = -1;
  chatQueue->sync([&] {
    queueThread = std::this_thread::get_id();
    DataStoreManager::storeNewNormalChatMsgs(chatMessage("m1", "u7", "1"), [&](const Json&) {
      reportThread = std::this_thread::get_id();
      storedWhenReported = store::count("DSCommonMsgs", store::same("messageuuid", "m1"));
    });
  });
  // The turn's commit, and the report after it, run behind the turn.
  chatQueue->sync([] {});
  EXPECT_EQ(reportThread, queueThread);
  EXPECT_EQ(storedWhenReported, 1);
  // Written to the file, so the main thread sees it too.
  EXPECT_EQ(rowOf("u7")->text("unRead"), "1");
}

TEST_F(IncomingMessagesTest, NoSaveSuccessWhenTheMessageWasNotStored) {
  // Without a receipt the sender sees the message as undelivered; a receipt here would hide the
  // loss.
  DataStoreManager::tearDownDataBase();
  Delivery delivery;
  DataStoreManager::storeNewNormalChatMsgs(chatMessage("m1", "u7", "1"), delivery.recorder());
  DataStoreManager::storeNewGroupMsgs(groupMessage("g-m1", "u8", "g1"), delivery.recorder());
  EXPECT_EQ(delivery.reported, 0);

  DataStoreManager::setDefaultDataBase("42", "LocalStore");
  EXPECT_TRUE(all("DSCommonMsgs").empty());
}

// ---- One-to-one messages and their rows ----

TEST_F(IncomingMessagesTest, GreetingRaisesThePartnerRowAndTheGreetingsRow) {
  struct Case {
    const char* sayHiType;
    const char* partnerUnread;
    const char* greetingsUnread;
  };
  for (const Case& c : std::vector<Case>{{"2", "4", "8"}, {"1", "4", "7"}}) {
    SCOPED_TRACE(c.sayHiType);
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSThumbMsgs", db::Predicate::all());
      context.deleteAll("DSCommonMsgs", db::Predicate::all());
    });
    put("DSThumbMsgs", {{"sender", "Stranger9"},
                        {"msgType", "normalchat"},
                        {"unRead", "3"},
                        {"sayHiType", "2"},
                        {"receiveTime", "1"}});
    put("DSThumbMsgs", {{"sender", kGreetingsRow},
                        {"msgType", "sayHi"},
                        {"unRead", "7"},
                        {"sayHiType", "1"},
                        {"messageuuid", "tq123"}});

    DataStoreManager::storeNewNormalChatMsgs(chatMessage("hello-1", " stranger9\n", c.sayHiType),
                                             nullptr);

    const auto partner = rowOf("stranger9");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->text("unRead"), c.partnerUnread);
    EXPECT_EQ(partner->text("sender"), "stranger9");
    EXPECT_EQ(partner->text("sayHiType"), c.sayHiType);
    EXPECT_EQ(partner->text("msgContent"), "你好");
    EXPECT_EQ(partner->text("messageuuid"), "hello-1");
    EXPECT_EQ(partner->text("status"), "1");
    EXPECT_EQ(partner->text("senderType"), "commonUser");
    EXPECT_EQ(partner->text("payLoad"), R"({"type":"img"})");
    EXPECT_EQ(partner->value("sendTime"), 1781488700123.0);
    EXPECT_EQ(partner->text("receiveTime"), GameCommon::getCurrentTime());

    const auto greetings = rowOf(kGreetingsRow);
    EXPECT_EQ(greetings->text("unRead"), c.greetingsUnread);
    EXPECT_EQ(greetings->text("msgType"), "sayHi");
    EXPECT_EQ(greetings->text("sayHiType"), "1");
    EXPECT_EQ(all("DSThumbMsgs").size(), 2u);
  }
}

TEST_F(IncomingMessagesTest, OneToOneRecordHoldsTheMessageAsReceived) {
  Json message = chatMessage("m1", "u7", "1");
  message.erase("payload");
  message["msg"] = nullptr;
  DataStoreManager::storeNewNormalChatMsgs(message, nullptr);

  const auto records = all("DSCommonMsgs");
  ASSERT_EQ(records.size(), 1u);
  const auto& record = *records.front();
  EXPECT_EQ(record.text("sender"), "u7");
  EXPECT_EQ(record.text("msgContent"), "");
  EXPECT_EQ(record.text("payload"), "");
  EXPECT_EQ(record.text("status"), "1");
  EXPECT_EQ(record.text("audioType"), "1");  // a voice message not played yet
  EXPECT_EQ(record.value("senTime"), 1781488700123.0);
  EXPECT_EQ(store::messageTimeText(record, "senTime"), "1781488700123.000000");
  EXPECT_EQ(record.text("receiveTime"), GameCommon::getCurrentTime());
  EXPECT_TRUE(record.value("receiver").is_null());
  EXPECT_EQ(rowOf("u7")->text("unRead"), "1");
}

// ---- Group messages ----

TEST_F(IncomingMessagesTest, GroupRowTakesTheSendersNicknameFromTheUserCache) {
  put("DSuser", {{"userId", "U-Remark"}, {"nickName", "原名"}, {"remarkName", "备注名"}});
  put("DSuser", {{"userId", "u-plain"}, {"nickName", "小明"}, {"remarkName", ""}});
  struct Case {
    const char* sender;
    Json nickname;
  };
  const std::vector<Case> cases = {
      {"u-remark", "备注名"}, {"u-plain", "小明"}, {"u-unknown", nullptr}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender);
    DataStoreManager::storeNewGroupMsgs(groupMessage("g-" + std::to_string(++n), c.sender, "g1"),
                                        nullptr);
    const auto row = groupRow("g1");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text("sender"), c.sender);
    EXPECT_EQ(row->value("senderNickname"), c.nickname);
    EXPECT_EQ(row->text("unRead"), std::to_string(n));
  }
  EXPECT_EQ(all("DSThumbMsgs").size(), 1u);
}

TEST_F(IncomingMessagesTest, GroupMessageRaisesItsRowAndKeepsTheSerialNumber) {
  put("DSThumbMsgs", {{"groupId", "G1"},
                      {"msgType", "groupchat"},
                      {"sayHiType", "1"},
                      {"unRead", "3"},
                      {"senderNickname", "old"}});
  put("DSThumbMsgs",
      {{"groupId", "g1"}, {"msgType", "groupchat"}, {"sayHiType", "3"}, {"unRead", "9"}});

  DataStoreManager::storeNewGroupMsgs(groupMessage("gm-1", "u8", "g1"), nullptr);

  const auto row = groupRow("g1");
  EXPECT_EQ(row->text("unRead"), "4");
  EXPECT_EQ(row->text("serialnumber"), "123");
  EXPECT_EQ(row->text("groupId"), "g1");
  EXPECT_EQ(row->text("senderType"), "groupmsg");
  EXPECT_EQ(row->text("messageuuid"), "gm-1");
  EXPECT_EQ(row->text("status"), "1");
  EXPECT_EQ(row->value("sendTime"), 1781488700456.0);
  EXPECT_TRUE(row->value("senderNickname").is_null());  // u8 is not known yet
  // The team-notification entry of the same group is another list.
  EXPECT_EQ(store::findFirst("DSThumbMsgs", store::same("sayHiType", "3"))->text("unRead"), "9");

  const auto records = all("DSGroupMsgs");
  ASSERT_EQ(records.size(), 1u);
  const auto& record = *records.front();
  EXPECT_EQ(record.value("serialnumber"), 123);
  EXPECT_EQ(record.value("hideStatus"), false);
  EXPECT_EQ(record.text("teamPosition"), "2");
  EXPECT_EQ(record.text("groupId"), "g1");
  EXPECT_EQ(record.text("audioType"), "1");
  EXPECT_EQ(record.text("status"), "1");
}

TEST_F(IncomingMessagesTest, GroupSerialNumbersAndRowKeeping) {
  struct Case {
    const char* name;
    Json serialnumber;  // null: key missing
    bool keepRow;
    int64_t recordSerial;
    const char* rowSerial;  // nullptr: no row
  };
  const std::vector<Case> cases = {
      {"serial kept", "123", true, 123, "123"},
      {"serial missing", nullptr, true, 0, ""},
      {"not a number", "abc", true, 0, "abc"},
      {"team chat, no row", "77", false, 77, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string groupId = "group-" + std::to_string(++n);
    Json message = groupMessage("m-" + groupId, "u8", groupId);
    if (c.serialnumber.is_null()) {
      message.erase("serialnumber");
    } else {
      message["serialnumber"] = c.serialnumber;
    }
    DataStoreManager::storeNewGroupMsgs(message, nullptr, c.keepRow);

    const auto record = store::findFirst("DSGroupMsgs", store::same("groupId", groupId));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->value("serialnumber"), c.recordSerial);
    const auto row = groupRow(groupId);
    if (c.rowSerial == nullptr) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->text("serialnumber"), c.rowSerial);
    }
  }
}

TEST_F(IncomingMessagesTest, GroupSystemMessageIsStoredOnceWithoutRow) {
  Json notice = groupMessage("sys-1", "u8", "g1");
  notice["msgType"] = "joinGroup";
  notice["serialnumber"] = " ";
  SaveReport first;
  SaveReport repeat;
  DataStoreManager::saveDSGroupMsg(notice, first.recorder());
  notice["msgId"] = "SYS-1";
  DataStoreManager::saveDSGroupMsg(notice, repeat.recorder());
  EXPECT_TRUE(all("DSGroupMsgs").empty());  // saved later, after the current work
  base::drainAllLoops();

  EXPECT_TRUE(first.saved);
  EXPECT_EQ(first.thread, std::this_thread::get_id());
  EXPECT_TRUE(repeat.called);
  EXPECT_FALSE(repeat.saved);
  EXPECT_EQ(repeat.error, "");
  const auto records = all("DSGroupMsgs");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front()->value("serialnumber"), 0);
  EXPECT_EQ(records.front()->text("msgType"), "joinGroup");
  EXPECT_TRUE(all("DSThumbMsgs").empty());
}

TEST_F(IncomingMessagesTest, HistoryUpdatesAStoredMessageOnlyInTimeIdAndSerial) {
  put("DSGroupMsgs", {{"messageuuid", "local-1"},
                      {"groupId", "g1"},
                      {"sender", "you"},
                      {"msgContent", "我的消息"},
                      {"status", "2"},
                      {"hideStatus", true},
                      {"serialnumber", 5},
                      {"senTime", 10.0}});
  // A team invitation posted into the group has no id of its own.
  put("DSGroupMsgs", {{"messageuuid", ""},
                      {"groupId", "g1"},
                      {"msgContent", "组队邀请"},
                      {"serialnumber", 6},
                      {"senTime", 11.0}});

  Json history = groupMessage("LOCAL-1", "u8", "g1");
  history["msg"] = "other text";
  history["serialnumber"] = "130";
  DataStoreManager::saveGroupHistoryMessage(history);
  Json fresh = groupMessage("srv_g1_131", "u9", "g1");
  fresh["serialnumber"] = "131";
  DataStoreManager::saveGroupHistoryMessage(fresh);
  Json withoutId = groupMessage("", "u9", "g1");
  withoutId["serialnumber"] = "132";
  DataStoreManager::saveGroupHistoryMessage(withoutId);

  const auto own =
      store::findFirst("DSGroupMsgs", db::Predicate::equals("msgContent", "我的消息"));
  EXPECT_EQ(own->text("messageuuid"), "LOCAL-1");
  EXPECT_EQ(own->value("serialnumber"), 130);
  EXPECT_EQ(own->value("senTime"), 1781488700456.0);
  EXPECT_EQ(own->text("status"), "2");
  EXPECT_EQ(own->value("hideStatus"), true);
  EXPECT_EQ(own->text("sender"), "you");

  const auto invitation =
      store::findFirst("DSGroupMsgs", db::Predicate::equals("msgContent", "组队邀请"));
  EXPECT_EQ(invitation->value("serialnumber"), 6);
  EXPECT_EQ(invitation->value("senTime"), 11.0);

  const auto created = store::findFirst("DSGroupMsgs", store::same("messageuuid", "srv_g1_131"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->value("serialnumber"), 131);
  EXPECT_EQ(created->text("msgContent"), "开黑吗");
  EXPECT_EQ(created->value("hideStatus"), false);
  EXPECT_EQ(store::count("DSGroupMsgs"), 4);
  EXPECT_TRUE(all("DSThumbMsgs").empty());
}

// ---- The chat screen's changes ----

TEST_F(IncomingMessagesTest, PlayedVoiceIsMarkedInTheTableNamed) {
  struct Case {
    const char* table;
    const char* groupAudio;
    const char* commonAudio;
  };
  for (const Case& c :
       std::vector<Case>{{"group", "2", "1"}, {"normal", "1", "2"}, {"", "1", "2"}}) {
    SCOPED_TRACE(c.table);
    store::saveNow([](db::Context& context) {
      context.deleteAll("DSGroupMsgs", db::Predicate::all());
      context.deleteAll("DSCommonMsgs", db::Predicate::all());
    });
    put("DSGroupMsgs", {{"messageuuid", "voice-1"}, {"audioType", "1"}});
    put("DSCommonMsgs", {{"messageuuid", "voice-1"}, {"audioType", "1"}});
    SaveReport report;
    DataStoreManager::changeAudioTypeWithMsgId("VOICE-1", c.table, report.recorder());
    base::drainAllLoops();
    EXPECT_TRUE(report.saved);
    EXPECT_EQ(all("DSGroupMsgs").front()->text("audioType"), c.groupAudio);
    EXPECT_EQ(all("DSCommonMsgs").front()->text("audioType"), c.commonAudio);
  }
}

TEST_F(IncomingMessagesTest, EmptyIdMarksNoVoiceAsPlayed) {
  put("DSGroupMsgs", {{"messageuuid", ""}, {"audioType", "1"}});
  SaveReport report;
  DataStoreManager::changeAudioTypeWithMsgId("", "group", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(all("DSGroupMsgs").front()->text("audioType"), "1");
}

TEST_F(IncomingMessagesTest, DeletingAGroupsMessagesLeavesNoneOfThemBehind) {
  put("DSGroupMsgs", {{"messageuuid", "a"}, {"groupId", "G1"}});
  put("DSGroupMsgs", {{"messageuuid", "b"}, {"groupId", "g1"}, {"receiver", "g1"}});
  put("DSGroupMsgs", {{"messageuuid", "c"}, {"receiver", "g1"}});  // shown in g1's pages too
  put("DSGroupMsgs", {{"messageuuid", "d"}, {"groupId", "g2"}});
  put("DSGroupMsgs", {{"messageuuid", "e"}, {"groupId", ""}, {"receiver", ""}});

  DataStoreManager::deleteGroupMsgWithSenderAndSayType("");
  EXPECT_EQ(store::count("DSGroupMsgs"), 5);

  DataStoreManager::deleteGroupMsgWithSenderAndSayType("g1");
  const auto left = all("DSGroupMsgs");
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->text("messageuuid"), "d");
  EXPECT_EQ(left[1]->text("messageuuid"), "e");
}

TEST_F(IncomingMessagesTest, BubbleImageOfAGroup) {
  EXPECT_EQ(DataStoreManager::getBubbleIdWithGroupId(""), "");
  EXPECT_EQ(DataStoreManager::getBubbleIdWithGroupId("g1"), "");
  put("DSGroupBubbleImg", {{"groupId", "G1"}, {"bubbleImg", "bubble-7"}});
  EXPECT_EQ(DataStoreManager::getBubbleIdWithGroupId("g1"), "bubble-7");
  EXPECT_EQ(DataStoreManager::getBubbleIdWithGroupId("null"), "");
}

}  // namespace

}  // namespace incoming_messages_test
