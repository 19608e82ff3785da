#include <string>
#include <vector>

#include "db/Store.h"
#include "platform/db/FileChecks.h"
#include "store/LocalStoreFixture.h"

namespace store_look_ups_test {

namespace {

using store::same;

class StoreLookUpsTest : public LocalStoreTest {};

// The look-ups that run for every message, every receipt or every list of the messages tab, each
// with the index that must serve it: none walks its table, whatever the file holds.
TEST_F(StoreLookUpsTest, TheLookUpsOfMessagesAndRowsUseTheirIndexes) {
  struct Case {
    std::string name;
    db::FetchRequest request;
    std::vector<std::string> uses;  // what the plan must say
  };
  const std::vector<Case> cases = {
      {"a partner's conversation row",
       {"DSThumbMsgs", same("sender", "u1") && same("msgType", "normalchat")},
       {"_index.DSThumbMsgs.partnerRow (_folded_sender=? AND _folded_msgType=?)"}},
      {"a fixed row by its sender", {"DSThumbMsgs", same("sender", "1234567tqxxxxxxxx")},
       {"_index.DSThumbMsgs.partnerRow (_folded_sender=?)"}},
      {"a group's row of a list",
       {"DSThumbMsgs",
        same("groupId", "g1") && same("msgType", "groupchat") && same("sayHiType", "1")},
       {"_index.DSThumbMsgs.groupRow (_folded_groupId=? AND _folded_msgType=? AND "
        "_folded_sayHiType=?)"}},
      {"a list, newest first",
       {"DSThumbMsgs", same("sayHiType", "1"), {{"receiveTime", false}}},
       {"_index.DSThumbMsgs.list (_folded_sayHiType=?)"}},
      {"a fixed row by its kind", {"DSThumbMsgs", same("msgType", "groupApplicationState")},
       {"_index.DSThumbMsgs.msgType (_folded_msgType=?)"}},
      {"the row of a message a receipt names", {"DSThumbMsgs", same("messageuuid", "m1")},
       {"_index.DSThumbMsgs.messageuuid (_folded_messageuuid=?)"}},
      {"a message stored before", {"DSCommonMsgs", same("messageuuid", "m1")},
       {"_index.DSCommonMsgs.messageuuid (_folded_messageuuid=?)"}},
      {"a history page",
       {"DSCommonMsgs", same("sender", "u1") || same("receiver", "u1"), {{"receiveTime", false}},
        900, 15},
       {"_index.DSCommonMsgs.sender (_folded_sender=?)",
        "_index.DSCommonMsgs.receiver (_folded_receiver=?)"}},
      {"a partner's messages, all of them (as they are deleted)",
       {"DSCommonMsgs", same("sender", "u1") || same("receiver", "u1")},
       {"_index.DSCommonMsgs.sender (_folded_sender=?)",
        "_index.DSCommonMsgs.receiver (_folded_receiver=?)"}},
      {"a group message stored before", {"DSGroupMsgs", same("messageuuid", "m1")},
       {"_index.DSGroupMsgs.messageuuid (_folded_messageuuid=?)"}},
      {"a group's newest serial number",
       {"DSGroupMsgs", same("groupId", "g1"), {{"serialnumber", false}}, 0, 1},
       {"_index.DSGroupMsgs.groupSerial (_folded_groupId=?)"}},
      {"a group message by serial number",
       {"DSGroupMsgs", same("groupId", "g1") && same("msgType", "groupchat") &&
                           db::Predicate::equals("serialnumber", 7)},
       {"_index.DSGroupMsgs.groupSerial (_folded_groupId=? AND serialnumber=?)"}},
      {"a group page",
       {"DSGroupMsgs", same("groupId", "g1") || same("receiver", "g1"),
        {{"serialnumber", false}, {"senTime", false}}, 0, 15},
       {"_index.DSGroupMsgs.groupSerial (_folded_groupId=?)",
        "_index.DSGroupMsgs.receiver (_folded_receiver=?)"}},
      {"a group's lines between two serial numbers, its id in the letters given",
       {"DSGroupMsgs",
        (db::Predicate::equals("groupId", "g1") || db::Predicate::equals("receiver", "g1")) &&
            db::Predicate::less("serialnumber", 30) &&
            db::Predicate::greaterOrEqual("serialnumber", 10),
        {{"serialnumber", false}, {"senTime", false}}},
       {"_index.DSGroupMsgs.groupSerial (_folded_groupId=? AND serialnumber>? AND serialnumber<?)",
        "_index.DSGroupMsgs.receiver (_folded_receiver=?)"}},
      {"a user", {"DSuser", same("userId", "u1")}, {"_index.DSuser.userId (_folded_userId=?)"}},
      {"the users of a letter",
       {"DSuser", same("nameIndex", "A"), {{"achievementLevel", true}}},
       {"_index.DSuser.letter (_folded_nameIndex=?)"}},
  };
  auto database = store::current();
  ASSERT_TRUE(database);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string plan = dbtest::queryPlan(*database, c.request);
    for (const std::string& use : c.uses) EXPECT_NE(plan.find(use), std::string::npos) << plan;
    // A page read from several indexes goes through the few rows it took from them ("SCAN
    // (subquery-1)"); no table is ever walked.
    for (size_t at = plan.find("SCAN"); at != std::string::npos; at = plan.find("SCAN", at + 1))
      EXPECT_EQ(plan.compare(at, 6, "SCAN ("), 0) << plan;
  }
}

}  // namespace

}  // namespace store_look_ups_test
