// Conversation rows of the messages tab and the group-application notices deleted with them.

#include "base/Clock.h"
#include "store/LocalStoreFixture.h"
#include "support/TestEnvironment.h"

namespace conversation_rows_test {

namespace {

using Json = base::Json;

// Checks how DataStoreManager writes, counts and deletes the conversation rows in DSThumbMsgs,
// together with the group notices in DSGroupApplyMsg. Most tests put rows straight into the store,
// make one or more calls and read the rows back, using a SaveReport where the call's own result
// matters. Calls with a completion are followed by base::drainAllLoops() before the report is
// read. The two entities are linked by the groupApplicationState row, a single row for all groups
// that is rebuilt from the remaining notices when a group is deleted. Group ids, senders and
// message types are matched without regard to letter case, so many rows differ in case on purpose.
class ConversationRowsTest : public LocalStoreTest {
 protected:
  // The sender is built from the group and sayHiType, for example "member-G-3", so rowOf can pick
  // out one of several rows of the same group.
  static Json groupRow(const std::string& groupId, const std::string& sayHiType,
                       const std::string& unRead) {
    return {{"sender", "member-" + groupId + "-" + sayHiType}, {"groupId", groupId},
            {"msgType", "groupchat"}, {"sayHiType", sayHiType}, {"unRead", unRead}};
  }
  // The group is given twice, as an attribute and inside the payload's JSON text. The same shape
  // serves as a stored notice and as the input of uploadStoreMsg, which takes the row's group from
  // the payload.
  static Json application(const std::string& msgId, const std::string& receiveTime,
                          const std::string& payloadGroup, const std::string& msgType = "groupApply") {
    return {{"msgId", msgId}, {"msgType", msgType}, {"receiveTime", receiveTime},
            {"senderId", "applicant-" + msgId}, {"msgContent", "join " + msgId},
            {"senTime", 1781488800000.0}, {"groupId", payloadGroup},
            {"payload", Json{{"groupId", payloadGroup}}.dump()}};
  }
  static size_t rowCount() { return all("DSThumbMsgs").size(); }
};

TEST_F(ConversationRowsTest, PartnerIdsInOtherLetterCaseAddressOneRow) {
  put("DSThumbMsgs", {{"sender", "Ab12"}, {"msgType", "normalchat"}, {"sayHiType", "2"}});

  SaveReport report;
  // Both arguments differ from what is stored: the id in letter case, and the value by blanks that
  // must be trimmed to "1".
  DataStoreManager::uploadMessageSayHiType("aB12", " 1\n", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(rowOf("Ab12")->text("sayHiType"), "1");

  // This call has no completion and is read back at once, so its change must be stored when it
  // returns.
  DataStoreManager::storeThumbMsgUser("AB12", "2");
  EXPECT_EQ(rowOf("Ab12")->text("sayHiType"), "2");
  EXPECT_EQ(rowCount(), 1u);

  store::saveNow([](db::Context& context) {
    // Sender and msgType both differ in case from the stored row. If either were compared exactly,
    // a second row would be created and the count would be 2.
    store::findOrCreate(context, "DSThumbMsgs",
                        store::same("sender", "aB12") && store::same("msgType", "NormalChat"));
  });
  EXPECT_EQ(rowCount(), 1u);
}

TEST_F(ConversationRowsTest, SayHiMovesOnlyTouchAStoredNormalChatRow) {
  // The sender matches but the type is payloadchat, so this row must keep its "2".
  put("DSThumbMsgs", {{"sender", "u1"}, {"msgType", "payloadchat"}, {"sayHiType", "2"}});

  DataStoreManager::storeThumbMsgUser("u1", "1");
  DataStoreManager::storeThumbMsgUser("nobody", "1");
  SaveReport report;
  DataStoreManager::uploadMessageSayHiType("nobody", "1", report.recorder());
  base::drainAllLoops();

  // The completion runs even when there is no row to change; saved is what tells the two outcomes
  // apart.
  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(rowOf("u1")->text("sayHiType"), "2");
  EXPECT_EQ(rowOf("nobody"), nullptr);
  EXPECT_EQ(rowCount(), 1u);
}

TEST_F(ConversationRowsTest, GroupMessageNumberAddsWhatIsAboveTwenty) {
  struct Case {
    const char* number;
    const char* unRead;
    const char* expected;
    bool saved;
  };
  // Only the part above 20 is added: 25 on "3" gives 5 + 3 = 8, and 21 on an empty count gives 1.
  // With 20 there is nothing to add, and smaller, negative or unreadable numbers write nothing, so
  // saved stays false.
  const std::vector<Case> cases = {
      {"20", "3", "3", false}, {"25", "3", "8", true}, {"21", "", "1", true},
      {"5", "3", "3", false},  {"-30", "3", "3", false}, {"abc", "3", "3", false},
  };
  int group = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const std::string groupId = "G" + std::to_string(++group);
    put("DSThumbMsgs", groupRow(groupId, "1", c.unRead));
    // A second row of the same group with sayHiType "3" must keep its "2": the number belongs to
    // the row with "1".
    put("DSThumbMsgs", groupRow(groupId, "3", "2"));
    SaveReport report;
    DataStoreManager::updateGroupMsgNum(c.number, "g" + std::to_string(group), report.recorder());
    base::drainAllLoops();
    EXPECT_EQ(report.saved, c.saved);
    EXPECT_EQ(rowOf("member-" + groupId + "-1")->text("unRead"), c.expected);
    EXPECT_EQ(rowOf("member-" + groupId + "-3")->text("unRead"), "2");
  }

  const size_t before = rowCount();
  SaveReport report;
  // A group without a row gets none, even though 25 is above the limit.
  DataStoreManager::updateGroupMsgNum("25", "noRow", report.recorder());
  base::drainAllLoops();
  EXPECT_FALSE(report.saved);
  EXPECT_EQ(rowCount(), before);
}

TEST_F(ConversationRowsTest, GroupAssistantRowIsWrittenOnceWithNothingUnread) {
  // An older row in another letter case, with 5 unread and a senderType, must be reused and
  // overwritten. A lookup by exact case would leave two rows.
  put("DSThumbMsgs", {{"sender", "GroupNotice"}, {"unRead", "5"}, {"senderType", "x"}});
  test::clock().setNow(test::kDefaultStartTime + 0.5);

  SaveReport first, second;
  // The second call finds the row as the first one left it and still reports a save.
  DataStoreManager::createGroupHelperMessage(first.recorder());
  DataStoreManager::createGroupHelperMessage(second.recorder());
  base::drainAllLoops();

  EXPECT_TRUE(first.saved);
  EXPECT_TRUE(second.saved);
  ASSERT_EQ(rowCount(), 1u);
  const auto row = rowOf("groupnotice");
  // The sender is rewritten in lower case, the unread count and senderType are reset, and the half
  // second on the clock gives the ending 500 in receiveTime.
  const Json expected = {{"msgContent", "群组助手"}, {"sender", "groupnotice"},
                         {"senderNickname", ""},   {"senderType", ""},
                         {"unRead", "0"},          {"msgType", "groupnotice"},
                         {"messageuuid", "groupnotice123"}, {"status", "1"},
                         {"sayHiType", "1"},       {"payLoad", ""},
                         {"receiveTime", "1781488800500"}};
  for (const auto& [key, value] : expected.items()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(row->text(key), value.get<std::string>());
  }
  // A real date, not a message time.
  EXPECT_DOUBLE_EQ(row->value("sendTime").get<double>(), test::kDefaultStartTime + 0.5);
}

TEST_F(ConversationRowsTest, GroupApplicationsRowHoldsTheLastApplicationWritten) {
  DataStoreManager::uploadStoreMsg(application("m1", "100", "G1"));
  Json second = application("m2", "200", "G2");
  // The time comes as text here and as a number in the first application. Both forms are accepted,
  // and it reads back with six decimals.
  second["senTime"] = "1781488800999";
  DataStoreManager::uploadStoreMsg(second);
  base::drainAllLoops();

  // Two applications for two groups still make one row, and the values of "m2" replace those of
  // "m1".
  ASSERT_EQ(rowCount(), 1u);
  const auto row = store::findFirst("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
  EXPECT_EQ(row->text("sender"), "applicant-m2");
  EXPECT_EQ(row->text("msgContent"), "join m2");
  EXPECT_EQ(row->text("messageuuid"), "m2");
  EXPECT_EQ(row->text("groupId"), "G2");
  // Writing an application does not raise the unread count: it is "0" after two of them.
  EXPECT_EQ(row->text("unRead"), "0");
  EXPECT_EQ(row->text("senderType"), "joingroupmsg");
  EXPECT_EQ(row->text("sayHiType"), "1");
  EXPECT_EQ(row->text("senderNickname"), "");
  EXPECT_EQ(store::messageTimeText(*row, "sendTime"), "1781488800999.000000");
}

TEST_F(ConversationRowsTest, GroupApplicationsRowTakesItsGroupOnlyFromAnObjectPayload) {
  struct Case {
    Json payload;
    const char* groupId;
  };
  // Only a payload that parses to an object can name a group. Its value is trimmed (" 7 " gives
  // "7") or turned into text (12 gives "12"). An object without groupId, an array, text that is
  // not JSON, null and a JSON string all give an empty group.
  const std::vector<Case> cases = {
      {R"({"groupId":" 7 "})", "7"}, {R"({"groupId":12})", "12"}, {R"({"other":1})", ""},
      {"[1,2]", ""},                 {"not json", ""},            {nullptr, ""},
      {" \"text\" ", ""},
  };
  // All cases write the same row, so each also checks that the group of the one before is
  // replaced: the "12" of the second case must be gone after the third.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload.dump());
    // A null sender id gives an empty sender; the rest of the row is still written.
    DataStoreManager::uploadStoreMsg(
        {{"senderId", nullptr}, {"msgId", "m"}, {"payload", c.payload}, {"senTime", nullptr}});
    base::drainAllLoops();
    const auto row =
        store::findFirst("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text("groupId"), c.groupId);
    EXPECT_EQ(row->text("sender"), "");
    EXPECT_EQ(row->text("messageuuid"), "m");
  }
}

TEST_F(ConversationRowsTest, DeletingAGroupKeepsTheTeamAssistantAndRebuildsApplications) {
  // The group's rows with sayHiType "1", "3" and "4" all have to go, including the one stored
  // under the lower-case "g".
  put("DSThumbMsgs", groupRow("G", "1", "1"));
  put("DSThumbMsgs", groupRow("g", "3", "1"));
  put("DSThumbMsgs", groupRow("G", "4", "1"));
  // Stays although its group is deleted, and its type is recognised in this letter case as well.
  put("DSThumbMsgs", {{"sender", "helper"}, {"groupId", "G"}, {"msgType", "TeamHelper"}});
  // Stands for the old state of the shared row: headed by the deleted group, with more unread than
  // there will be notices.
  put("DSThumbMsgs", {{"sender", "old applicant"}, {"groupId", "G"},
                      {"msgType", "groupApplicationState"}, {"messageuuid", "old"}, {"unRead", "5"}});
  put("DSThumbMsgs", groupRow("H", "1", "1"));
  put("DSThumbMsgs", {{"sender", "friend"}, {"groupId", ""}, {"msgType", "normalchat"}});
  put("DSGroupApplyMsg", application("a1", "1781488800100", "H"));
  put("DSGroupApplyMsg", application("a2", "1781488800200", "K"));
  // The newest notice, but a billboard, so it must neither head the rebuilt row nor be counted.
  // That leaves "a2" as the newest application.
  put("DSGroupApplyMsg", application("b3", "1781488800300", "K", "groupBillboard"));

  DataStoreManager::deleteThumbMsgWithGroupId("G");
  // The group's conversation rows are gone when the call returns; the applications row, which
  // serves every group, is headed anew later.
  EXPECT_EQ(all("DSThumbMsgs", store::same("groupId", "G") &&
                                   store::notSame("msgType", "groupApplicationState")).size(), 1u);
  EXPECT_NE(rowOf("helper"), nullptr);
  base::drainAllLoops();

  const auto applications =
      all("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
  ASSERT_EQ(applications.size(), 1u);
  EXPECT_EQ(applications[0]->text("messageuuid"), "a2");
  EXPECT_EQ(applications[0]->text("groupId"), "K");
  // The old count of 5 is limited to the two applications left, "a1" and "a2".
  EXPECT_EQ(applications[0]->text("unRead"), "2") << "no more unread than the notices left";
  EXPECT_NE(rowOf("member-H-1"), nullptr);
  EXPECT_NE(rowOf("friend"), nullptr);
  EXPECT_EQ(rowCount(), 4u);  // helper, H's row, friend, applications
}

TEST_F(ConversationRowsTest, DeletingAGroupWithoutApplicationsLeavesNoApplicationsRow) {
  put("DSThumbMsgs", {{"sender", "a"}, {"groupId", "G"}, {"msgType", "groupApplicationState"}});
  // A billboard is the only notice left, which is not an application, so the shared row is removed
  // and not rebuilt.
  put("DSGroupApplyMsg", application("b", "1", "G", "groupBillboard"));
  DataStoreManager::deleteThumbMsgWithGroupId("G");
  base::drainAllLoops();
  EXPECT_EQ(rowCount(), 0u);
}

TEST_F(ConversationRowsTest, AnEmptyGroupIdDeletesNothing) {
  // Both records have an empty groupId, so comparing it with the empty argument would match and
  // delete them.
  put("DSThumbMsgs", {{"sender", "friend"}, {"groupId", ""}, {"msgType", "normalchat"}});
  put("DSGroupApplyMsg", application("b", "1", "", "groupBillboard"));
  DataStoreManager::deleteThumbMsgWithGroupId("");
  DataStoreManager::deleteJoinGroupApplicationByGroupId("");
  base::drainAllLoops();
  EXPECT_NE(rowOf("friend"), nullptr);
  EXPECT_EQ(all("DSGroupApplyMsg").size(), 1u);
}

TEST_F(ConversationRowsTest, RowDeletesReportWhetherTheyFoundSomething) {
  put("DSThumbMsgs", {{"sender", "Friend"}, {"senderType", "commonUser"}, {"sayHiType", "1"}});
  put("DSThumbMsgs", {{"sender", "s1"}, {"senderType", "commonUser"}, {"sayHiType", "2"}});
  put("DSThumbMsgs", {{"sender", "s2"}, {"senderType", "CommonUser"}, {"sayHiType", "2"}});
  // Has the sayHiType that is deleted below but another senderType, so it must be the one row
  // left. Both values have to match.
  put("DSThumbMsgs", {{"sender", "g"}, {"senderType", "groupmsg"}, {"sayHiType", "2"}});
  put("DSThumbMsgs", {{"sender", "t"}, {"msgType", "teamHelper"}});
  put("DSThumbMsgs", {{"sender", "ja"}, {"msgType", "groupApplicationState"}});

  SaveReport missing, found, greetings, helpers, noHelpers, joinRow;
  DataStoreManager::deleteThumbMsgWithSender("nobody", missing.recorder());
  DataStoreManager::deleteThumbMsgWithSender("FRIEND", found.recorder());
  // Takes "s1" and "s2", whose senderType differs in letter case.
  DataStoreManager::deleteSayHiMsgWithSenderAndSayType("commonUser", "2", greetings.recorder());
  // Each flag starts as the opposite of what is expected, so a callback that does not run fails
  // the test. The callbacks hold the flags by reference and must have run before the test returns.
  bool helpersSaved = false, noHelpersSaved = true;
  DataStoreManager::clearThumbMsgByMsgType("TEAMHELPER", [&](bool saved) { helpersSaved = saved; });
  DataStoreManager::clearThumbMsgByMsgType("channel", [&](bool saved) { noHelpersSaved = saved; });
  // A null callback is accepted, also when nothing matches.
  DataStoreManager::clearThumbMsgByMsgType("channel", nullptr);
  DataStoreManager::deleteJoinGroupApplication(joinRow.recorder());
  base::drainAllLoops();

  EXPECT_TRUE(missing.called);
  EXPECT_FALSE(missing.saved);
  // Finding nothing is reported as not saved, without an error text.
  EXPECT_EQ(missing.error, "");
  EXPECT_TRUE(found.saved);
  EXPECT_TRUE(greetings.saved);
  EXPECT_TRUE(helpersSaved);
  EXPECT_FALSE(noHelpersSaved);
  EXPECT_TRUE(joinRow.saved);
  // Of the six rows, "Friend", "s1", "s2", "t" and "ja" are gone.
  ASSERT_EQ(rowCount(), 1u);
  EXPECT_NE(rowOf("g"), nullptr);
}

TEST_F(ConversationRowsTest, GroupApplicationNoticeDeletesKeepBillboards) {
  put("DSGroupApplyMsg", application("a1", "1", "G"));
  put("DSGroupApplyMsg", application("a2", "2", "g"));
  put("DSGroupApplyMsg", application("a3", "3", "H"));
  put("DSGroupApplyMsg", application("b1", "4", "G", "GroupBillboard"));

  // Deleting by group takes "a1", "a2" and the billboard "b1", since the whole group is going, and
  // the result is read without a drain.
  DataStoreManager::deleteJoinGroupApplicationByGroupId("G");
  EXPECT_EQ(all("DSGroupApplyMsg").size(), 1u);  // a3; the billboard of G went with its group

  put("DSGroupApplyMsg", application("a4", "5", "H"));
  put("DSGroupApplyMsg", application("b2", "6", "H", "groupBillboard"));
  // Deletes one notice by id in another letter case, leaving "a3" and "b2" of group H.
  DataStoreManager::deleteJoinGroupApplicationWithMsgId("A4");
  base::drainAllLoops();
  EXPECT_EQ(all("DSGroupApplyMsg").size(), 2u);

  SaveReport report;
  // Clearing the applications takes "a3" and leaves the billboard "b2", unlike the delete by group
  // above.
  DataStoreManager::clearJoinGroupApplicationMsg(report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  const auto left = all("DSGroupApplyMsg");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->text("msgId"), "b2");
}

TEST_F(ConversationRowsTest, ApplicationNoticesAreListedNewestFirstWithoutBillboards) {
  put("DSGroupApplyMsg", application("a1", "1781488800100", "G"));
  put("DSGroupApplyMsg", application("a2", "1781488800300", "H"));
  // Has the latest receiveTime, so it would head the list if its type were compared with exact
  // case.
  put("DSGroupApplyMsg", application("b1", "1781488800400", "H", "GROUPBILLBOARD"));
  // Has no msgType at all. It must still be listed, so leaving out billboards may not also drop
  // records whose type is missing.
  put("DSGroupApplyMsg", {{"msgId", "bare"}, {"receiveTime", "1781488800200"}});

  const Json notices = DataStoreManager::queryDSGroupApplyMsg();
  // By receiveTime the order is 300, 200, 100 in the last digits, which puts "bare" between the
  // other two.
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0]["msgId"], "a2");
  EXPECT_EQ(notices[1]["msgId"], "bare");
  EXPECT_EQ(notices[2]["msgId"], "a1");
  // The stored number becomes text with six decimals, while missing fields come back as empty
  // text.
  EXPECT_EQ(notices[0]["senTime"], "1781488800000.000000");
  EXPECT_EQ(notices[0]["groupId"], "H");
  EXPECT_EQ(notices[1]["senTime"], "");
  EXPECT_EQ(notices[1]["senderId"], "");
}

TEST_F(ConversationRowsTest, TeamNotificationCountAddsTheTeamAndReadyCheckRows) {
  // Not part of the sum: for a group, only rows with sayHiType "3" and "4" count.
  put("DSThumbMsgs", groupRow("G", "1", "9"));
  put("DSThumbMsgs", groupRow("g", "3", "2"));
  put("DSThumbMsgs", groupRow("G", "4", "5"));
  put("DSThumbMsgs", groupRow("H", "3", ""));
  put("DSThumbMsgs", groupRow("K", "4", "7"));
  // Has a matching group and sayHiType but is not a group chat row, so its 100 must stay out.
  put("DSThumbMsgs", {{"groupId", "G"}, {"msgType", "teamHelper"}, {"sayHiType", "3"},
                      {"unRead", "100"}});

  struct Case {
    const char* groupId;
    int64_t count;
  };
  // For G the sum is 2 + 5 = 7, and "g" gives the same. H has an empty count, which adds 0, and a
  // group without rows gives 0 as well.
  for (const auto& c : std::vector<Case>{{"G", 7}, {"g", 7}, {"H", 0}, {"K", 7}, {"none", 0}}) {
    SCOPED_TRACE(c.groupId);
    EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount(c.groupId), c.count);
  }
}

TEST_F(ConversationRowsTest, StoredUserReadsAsAUserDictionary) {
  put("DSuser", {{"userId", "U7"}, {"nickName", "Li "}, {"level", "12"}, {"headImgID", "i1,i2"},
                 {"remarkName", "Boss"}, {"distance", 1500.5}, {"starSign", "Leo"}});

  // The returned keys differ from the stored ones: remarkName becomes alias, headImgID img and
  // starSign constellation. Values are passed on as stored, so "Li " keeps its blank, distance
  // stays a number, and the id reads "U7" although "u7" was asked for.
  const Json user = DataStoreManager::getUserInfoFromDbByUserid("u7");
  EXPECT_EQ(user["userid"], "U7");
  EXPECT_EQ(user["nickname"], "Li ");
  EXPECT_EQ(user["alias"], "Boss");
  EXPECT_EQ(user["level"], "12");
  EXPECT_EQ(user["img"], "i1,i2");
  EXPECT_EQ(user["constellation"], "Leo");
  EXPECT_EQ(user["distance"], 1500.5);
  EXPECT_EQ(user["gender"], "");

  // An unknown user still gives a dictionary, so callers can read its keys directly. The fields
  // checked are empty except city, which has a placeholder text.
  const Json unknown = DataStoreManager::getUserInfoFromDbByUserid("nobody");
  EXPECT_EQ(unknown["userid"], "");
  EXPECT_EQ(unknown["level"], "");
  EXPECT_EQ(unknown["city"], "未知");
}

}  // namespace

}  // namespace conversation_rows_test
