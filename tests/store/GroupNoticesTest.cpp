// Group system messages kept as notices, and the group-notices conversation row.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace group_notices_test {

namespace {

using base::Json;

// Works on the local store with the notice, conversation, group message and group records emptied
// before each test, because the tests compare exact totals.
class GroupNoticesTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    for (const char* entity : {"DSGroupApplyMsg", "DSThumbMsgs", "DSGroupMsgs", "DSGroupList"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }

  // Stores the message and returns what the block was told (called, repeat).
  static std::pair<bool, bool> save(const Json& message) {
    // Both flags start as false, so a block that is never called yields {false, false}, the result
    // a failed save is recognised by. The block writes to these locals by reference, which relies
    // on it running before saveDSGroupApplyMsg returns.
    bool called = false;
    bool repeat = false;
    DataStoreManager::saveDSGroupApplyMsg(message, [&](const Json& saved, bool again) {
      // Being called counts only if the block gets back the very message that was passed in.
      called = saved == message;
      repeat = again;
    });
    return {called, repeat};
  }
  // Gives the single conversation row that stands for all group notices, or null while no counted
  // notice has been saved.
  static db::RecordPtr noticesRow() {
    return store::findFirst("DSThumbMsgs", store::same("msgType", "groupApplicationState"));
  }
};

// Builds a message as the server sends it, with the group and applicant inside a payload that is
// itself JSON text. The id runs through the other values: "m1" gives the sender "sysm1", the text
// "内容m1" and the application "app-m1", so a test can tell which notice a stored value came from.
Json notice(const std::string& msgId, const std::string& applicant,
            const std::string& kind = "joinGroupApplication", const std::string& groupId = "g1") {
  const Json payload = {{"applicationId", "app-" + msgId},
                        {"groupId", groupId},
                        {"groupName", "公会"},
                        {"userid", applicant},
                        {"nickname", "申请人"},
                        {"msg", "带我一个"}};
  return {{"msgId", msgId},
          {"msgType", kind},
          {"sender", "sys" + msgId},
          {"msg", "内容" + msgId},
          {"payload", payload.dump()},
          {"time", "1781488800100"},
          {"msgTitle", " 申请加入群 "}};
}

TEST_F(GroupNoticesTest, NoticesAreCountedOnOneRowThatShowsTheLatest) {
  for (const char* id : {"m1", "m2", "m3"}) {
    const auto [called, repeat] = save(notice(id, "u1"));
    EXPECT_TRUE(called);
    EXPECT_FALSE(repeat);
  }
  // Saved before the call returned.
  const auto row = noticesRow();
  ASSERT_NE(row, nullptr);
  // The count adds up over the three notices, while the sender, text and id are replaced by those
  // of m3, the last one saved.
  EXPECT_EQ(row->text("unRead"), "3");
  EXPECT_EQ(row->text("sender"), "sysm3");
  EXPECT_EQ(row->text("msgContent"), "内容m3");
  EXPECT_EQ(row->text("messageuuid"), "m3");
  EXPECT_EQ(row->text("senderNickname"), " 申请加入群 ") << "the title as it stands";
  EXPECT_EQ(row->text("groupId"), "g1");
  EXPECT_EQ(row->text("senderType"), "joingroupmsg");
  EXPECT_EQ(row->text("sayHiType"), "1");

  const Json list = DataStoreManager::queryDSGroupApplyMsg();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["state"], "0");
  // The expected value is built from the entry's own id, so the check does not depend on the order
  // of the list.
  EXPECT_EQ(list[0]["applicationId"], "app-" + list[0]["msgId"].get<std::string>());
  EXPECT_EQ(list[0]["userid"], "u1");
  // The digits are not divided by 1000: 1781488800100 only gains six decimals.
  EXPECT_EQ(list[0]["senTime"], "1781488800100.000000") << "milliseconds kept as seconds";
  // Fixes the number of keys in an entry, so adding or dropping one in the query shows up here.
  EXPECT_EQ(list[0].size(), 19u);
}

TEST_F(GroupNoticesTest, ARedeliveredNoticeCountsOnceAndKeepsItsDecision) {
  save(notice("m1", "u1"));
  DataStoreManager::updateMsgState("u1", "1", "joinGroupApplication", "g1", nullptr);
  // "M1" is taken for the stored "m1", as ids are compared without regard to case. The block is
  // still called for a repeat, but the count stays at 1 and the decision "1" is not reset to "0".
  const auto [called, repeat] = save(notice("M1", "u1"));
  EXPECT_TRUE(called);
  EXPECT_TRUE(repeat);
  EXPECT_EQ(noticesRow()->text("unRead"), "1");
  ASSERT_EQ(all("DSGroupApplyMsg").size(), 1u);
  EXPECT_EQ(DataStoreManager::queryDSGroupApplyMsg()[0]["state"], "1");

  // Notices without an id are never repeats.
  Json bare = notice("", "u2");
  EXPECT_FALSE(save(bare).second);
  EXPECT_FALSE(save(bare).second);
  // One from m1 and one from each save without an id make 3.
  EXPECT_EQ(noticesRow()->text("unRead"), "3");
  // There is one record for m1 and one for both saves without an id, so the unread count and the
  // number of records can differ.
  EXPECT_EQ(all("DSGroupApplyMsg").size(), 2u);
}

TEST_F(GroupNoticesTest, BillboardsAreKeptButNotCountedOrListed) {
  save(notice("b1", "u1", "groupBillboard"));
  EXPECT_EQ(noticesRow(), nullptr);
  EXPECT_TRUE(DataStoreManager::queryDSGroupApplyMsg().empty());
  // Asking for the kind by name is the way to reach billboards, since the general list leaves them
  // out.
  const Json billboards = DataStoreManager::queryDSGroupApplyMsgByMsgType("groupBillboard");
  ASSERT_EQ(billboards.size(), 1u);
  EXPECT_EQ(billboards[0]["msgId"], "b1");
}

TEST_F(GroupNoticesTest, MissingTimeAndBadPayloadsStoreEmptyValues) {
  Json message = notice("m1", "u1");
  message.erase("time");
  // This text does not parse, so the values normally read from the payload become empty strings
  // and the notice is kept all the same.
  message["payload"] = "not json {";
  message.erase("msgTitle");
  save(message);
  const Json stored = DataStoreManager::queryDSGroupApplyMsg()[0];
  EXPECT_EQ(stored["senTime"], "0.000000");
  EXPECT_EQ(stored["groupId"], "");
  EXPECT_EQ(stored["userid"], "");
  EXPECT_EQ(noticesRow()->text("groupId"), "");
  EXPECT_EQ(noticesRow()->text("senderNickname"), "");

  // A payload given as a dictionary reads the same as its text.
  Json inline_ = notice("m2", "u3");
  inline_["payload"] = Json::parse(inline_["payload"].get<std::string>());
  save(inline_);
  // The notice with the broken payload is found too, because its kind stands in the message itself
  // and not in the payload.
  EXPECT_EQ(DataStoreManager::queryDSGroupApplyMsgByMsgType("joinGroupApplication").size(), 2u);
  // The row had an empty group after the first notice and takes "g1" from the newer one.
  EXPECT_EQ(noticesRow()->text("groupId"), "g1");
}

TEST_F(GroupNoticesTest, DecisionsChangeOnlyNewNoticesAndReportAfterTheWrite) {
  save(notice("m1", "u1"));
  save(notice("m2", "u1"));
  save(notice("m3", "u1", "joinGroupApplication", "g2"));
  bool done = false;
  // The application id is passed with spaces around it and still matches "app-m1". This call may
  // finish later, so the loops are drained before the flag is read, unlike updateMsgState below,
  // whose report is checked at once.
  DataStoreManager::changeJoinGroutStateWithApplicationId(
      " app-m1 ", "g1", "3", [&](bool saved, std::string) { done = saved; });
  base::drainAllLoops();
  EXPECT_TRUE(done);

  SaveReport report;
  DataStoreManager::updateMsgState("U1", "1", "joinGroupApplication", "g1", report.recorder());
  EXPECT_TRUE(report.called) << "before returning";
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(report.thread, std::this_thread::get_id());
  auto stateOf = [](const char* msgId) {
    return store::findFirst("DSGroupApplyMsg", store::same("msgId", msgId))->text("state");
  };
  // Only notices still in state "0" are decided. m1 already holds "3", so the change to "1"
  // reaches m2 alone.
  EXPECT_EQ(stateOf("m1"), "3") << "decided before: untouched";
  EXPECT_EQ(stateOf("m2"), "1");
  EXPECT_EQ(stateOf("m3"), "0") << "another group";

  // An empty kind does nothing at all.
  SaveReport none;
  // The kind is a single space, which counts as empty after trimming. The block is not called
  // either, so a caller must not wait for it in this case.
  DataStoreManager::updateMsgState("u1", "2", " ", "g2", none.recorder());
  EXPECT_FALSE(none.called);
  EXPECT_EQ(stateOf("m3"), "0");

  // Nothing left to decide is no failure.
  DataStoreManager::updateMsgState("u1", "2", "joinGroupApplication", "g1", report.recorder());
  EXPECT_TRUE(report.saved);

  // A write that cannot happen says so.
  DataStoreManager::tearDownDataBase();
  SaveReport failed;
  DataStoreManager::updateMsgState("u1", "2", "joinGroupApplication", "g2", failed.recorder());
  // With the database closed the block is still called, now with false and an error text, which
  // sets a failure apart from the ignored empty kind.
  EXPECT_TRUE(failed.called);
  EXPECT_FALSE(failed.saved);
  EXPECT_NE(failed.error, "");
}

TEST_F(GroupNoticesTest, GroupWideUpdatesAndTheGroupCleanUp) {
  save(notice("m1", "u1"));
  // The group is written "G1" here and in the group list below, so the updates and the deletion
  // for "g1" must match it without regard to case.
  save(notice("m2", "u1", "groupLevelUp", "G1"));
  save(notice("m3", "u1", "groupLevelUp", "g2"));
  put("DSGroupMsgs", {{"messageuuid", "c1"}, {"groupId", "g1"}, {"msgType", "groupchat"}});
  put("DSGroupMsgs", {{"messageuuid", "c2"}, {"groupId", "g2"}, {"msgType", "groupchat"}});
  put("DSGroupList", {{"groupId", "G1"}});
  put("DSGroupList", {{"groupId", "g2"}});

  DataStoreManager::changedDSGroupApplyMsgWithGroupId("g1", "新昵称");
  DataStoreManager::changedDSGroupApplyMsgImgWithGroupId("g1", "pic");
  base::drainAllLoops();
  for (const auto& n : DataStoreManager::queryDSGroupApplyMsg()) {
    // Both "g1" and "G1" count as the changed group, which leaves m3 of g2 with its old nickname
    // and no picture.
    const bool mine = n["groupId"] != "g2";
    EXPECT_EQ(n["nickname"], mine ? "新昵称" : "申请人");
    EXPECT_EQ(n["backgroundImg"], mine ? "pic" : "");
  }

  DataStoreManager::deleteMsgByGroupId("");  // an empty id touches nothing
  DataStoreManager::deleteMsgByGroupId("g1");
  base::drainAllLoops();
  // Only m3, c2 and the group g2 are left: deleting by group clears the notices, the chat messages
  // and the group record together.
  EXPECT_EQ(all("DSGroupApplyMsg").size(), 1u);
  EXPECT_EQ(all("DSGroupMsgs").size(), 1u);
  ASSERT_EQ(all("DSGroupList").size(), 1u);
  EXPECT_EQ(all("DSGroupList")[0]->text("groupId"), "g2");
}

}  // namespace

TEST_F(GroupNoticesTest, AKeptNoticeIsFoundByIdAndAFailedSaveReportsNothing) {
  save(notice("m1", "u1"));
  EXPECT_TRUE(DataStoreManager::isStoredDSGroupApplyMsg("m1"));
  EXPECT_TRUE(DataStoreManager::isStoredDSGroupApplyMsg("M1"));
  EXPECT_FALSE(DataStoreManager::isStoredDSGroupApplyMsg("m2"));
  save(notice("", "u1"));
  // A notice with an empty id has just been stored, yet the lookup says no. This agrees with such
  // notices never being taken for repeats.
  EXPECT_FALSE(DataStoreManager::isStoredDSGroupApplyMsg(""));

  DataStoreManager::tearDownDataBase();
  // When the save fails the block is not called at all, so a caller learns of it only from the
  // silence.
  EXPECT_EQ(save(notice("m3", "u1")), std::make_pair(false, false));
}

}  // namespace group_notices_test
