// Group records and group members in the local store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "store/DataStoreManager.h"
#include "store/LocalStoreFixture.h"

namespace groups_test {

namespace {

using base::Json;

// Empties the group, member, membership and notice records before each test. Notices are included
// because saving a group also writes into them.
class GroupsTest : public LocalStoreTest {
 protected:
  void SetUp() override {
    LocalStoreTest::SetUp();
    for (const char* entity : {"DSGroupList", "DSGroupUser", "DSGroupUserId", "DSGroupApplyMsg"})
      store::saveNow([entity](db::Context& c) { c.deleteAll(entity, db::Predicate::all()); });
  }
};

// Builds a group as the server sends it. The member count is a number and the level has spaces
// around it, so that reading the group back shows how values are turned into plain text. There is
// no availability among the keys, as that is kept by the device alone.
Json group(const std::string& id, const std::string& shipType = "2") {
  return {{"groupId", id},
          {"groupName", "公会" + id},
          {"backgroundImg", "bg" + id},
          {"type", "1"},
          {"groupType", "4"},
          {"groupUsershipType", shipType},
          {"currentMemberNum", 12},
          {"level", " 3 "}};
}

// Keeps the order of the list, so comparing the result checks the order of the groups as well as
// which ones are there.
std::vector<std::string> groupIds(const Json& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry["groupId"].get<std::string>());
  return out;
}

TEST_F(GroupsTest, AGroupReadsBackInTheServersKeysAndKeepsItsAvailability) {
  DataStoreManager::saveDSGroupList(group("g1"));
  base::drainAllLoops();
  Json info = DataStoreManager::queryGroupInfoByGroupId("G1");
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info["type"], "1");
  EXPECT_EQ(info["groupType"], "4");
  // The number 12 comes back as the text "12", and " 3 " below loses its spaces.
  EXPECT_EQ(info["currentMemberNum"], "12");
  EXPECT_EQ(info["level"], "3");
  EXPECT_EQ(info["available"], "0") << "a new record is usable";
  EXPECT_EQ(info["info"], "");
  // The query gives more keys than the eight that were saved. Those without a value come back as
  // empty strings, as "info" does.
  EXPECT_EQ(info.size(), 21u);

  for (const char* state : {"1", "2"}) {
    SCOPED_TRACE(state);
    // The role is set to "3" here and the save that follows sends "2". The role then reads "2"
    // while the availability stays as set, so a save overwrites the one and leaves the other.
    DataStoreManager::updateGroupState("g1", state, "3");  // saved before returning
    DataStoreManager::saveDSGroupList(group("g1"));
    base::drainAllLoops();
    info = DataStoreManager::queryGroupInfoByGroupId("g1");
    EXPECT_EQ(info["available"], state) << "the server's answer never changes it";
    EXPECT_EQ(info["groupUsershipType"], "2");
  }
  EXPECT_EQ(all("DSGroupList").size(), 1u);
}

TEST_F(GroupsTest, TheStateOfAnUnknownGroupCreatesARecordWithOnlyThoseValues) {
  DataStoreManager::updateGroupState("g9", "0", "2");
  const Json info = DataStoreManager::queryGroupInfoByGroupId("g9");
  ASSERT_TRUE(info.is_object());
  // Goes over every key of the new record, so that a field added to the query must also come back
  // as an empty string when nothing was stored for it.
  for (const auto& [key, value] : info.items()) {
    if (key == "groupId")
      EXPECT_EQ(value, "g9");
    else if (key == "available")
      EXPECT_EQ(value, "0");
    else if (key == "groupUsershipType")
      EXPECT_EQ(value, "2");
    else
      EXPECT_EQ(value, "") << key;
  }

  // A role change of an unknown group creates nothing and reports that nothing was saved.
  SaveReport report;
  // Unlike updateGroupState, which creates the missing record, this only changes one that exists.
  // The block is called with false, and the second call shows that it can be left out.
  DataStoreManager::updateGroupShipType("nope", "1", report.recorder());
  DataStoreManager::updateGroupShipType("nope", "1");
  base::drainAllLoops();
  EXPECT_TRUE(report.called);
  EXPECT_FALSE(report.saved);
  // The one record is g9 from the start of the test.
  EXPECT_EQ(all("DSGroupList").size(), 1u);
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("nope").is_null());
}

TEST_F(GroupsTest, TheListLeavesOutFormerGroupsAndTypeTwoAndTheCountOnlyUsableOnes) {
  // Together the four groups cover the filters: g1 has the role "2", g2 the role "3" that marks a
  // former group, g3 no role at all, and g4 the type "2".
  Json noRole = group("g3");
  noRole.erase("groupUsershipType");
  Json typeTwo = group("g4");
  typeTwo["type"] = "2";
  for (const Json& g : {group("g1"), group("g2", "3"), noRole, typeTwo})
    DataStoreManager::saveDSGroupList(g);
  base::drainAllLoops();
  DataStoreManager::updateGroupState("g1", "1", "2");
  // g1 stays in the list although it is marked "1", because the list goes by role and type. The
  // count also asks for the availability "0", which leaves g3.
  EXPECT_EQ(groupIds(DataStoreManager::queryGroupInfoList()),
            (std::vector<std::string>{"g1", "g3"}));
  EXPECT_EQ(DataStoreManager::queryGroupCount(), 1) << "g3 only: g1 was dissolved";

  DataStoreManager::updateGroupShipType("G3", "0");
  // Read without draining the loops, so the new role must be stored by the time the call returns.
  // The same holds for the deletion of g3 below.
  EXPECT_EQ(DataStoreManager::queryGroupInfoByGroupId("g3")["groupUsershipType"], "0");
  DataStoreManager::deleteGroupInfoByGoupId("G3");
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("g3").is_null());
  DataStoreManager::deleteAllDSGroupList();
  base::drainAllLoops();
  EXPECT_TRUE(all("DSGroupList").empty());
}

// A refresh of the user's groups makes way for the server's list, which leaves out the groups he
// is out of: only those the device marked dissolved or left stay, with their state.
TEST_F(GroupsTest, ARefreshKeepsOnlyTheGroupsTheDeviceKnowsTheUserIsOutOf) {
  // One group with its state on the device and whether it should outlast the refresh. Both
  // conditions are needed: an availability other than "0" and the role "3". "teamGroup" has only
  // the role and "dissolvedButIn" only the availability, so both are removed.
  struct Case {
    const char* id;
    const char* available;
    const char* role;
    bool kept;
  };
  const Case cases[] = {
      {"dissolved", "1", "3", true},   {"left", "2", "3", true},
      {"member", "0", "2", false},     {"teamGroup", "0", "3", false},
      {"dissolvedButIn", "1", "2", false},
  };
  for (const Case& c : cases) {
    DataStoreManager::saveDSGroupList(group(c.id, c.role));
    // The save has to be finished before the state is set. Otherwise updateGroupState could find
    // no record and create a bare one, and the name checked at the end belongs to the full record.
    base::drainAllLoops();
    DataStoreManager::updateGroupState(c.id, c.available, c.role);
  }
  DataStoreManager::saveDSGroupList(group("noState", "3"));  // saved as usable: "available" "0"
  DataStoreManager::deleteDSGroupListBeforeRefresh();
  base::drainAllLoops();
  EXPECT_TRUE(DataStoreManager::queryGroupInfoByGroupId("noState").is_null());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const Json info = DataStoreManager::queryGroupInfoByGroupId(c.id);
    // A removed group reads as null, so one comparison covers both outcomes and stops before the
    // fields of a missing record are read.
    ASSERT_EQ(info.is_object(), c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(info["available"], c.available);
    EXPECT_EQ(info["groupName"], std::string("公会") + c.id);
  }
}

TEST_F(GroupsTest, SavingAGroupCarriesItsNameAndPictureIntoItsNotices) {
  // The notice says "G1" and the saved group "g1", so the match ignores case. m2 belongs to
  // another group and must keep its name.
  put("DSGroupApplyMsg", {{"msgId", "m1"}, {"groupId", "G1"}, {"groupName", "旧"}});
  put("DSGroupApplyMsg", {{"msgId", "m2"}, {"groupId", "g2"}, {"groupName", "别的"}});
  DataStoreManager::saveDSGroupList(group("g1"));
  base::drainAllLoops();
  EXPECT_EQ(store::findFirst("DSGroupApplyMsg", store::same("msgId", "m1"))->text("groupName"),
            "公会g1");
  EXPECT_EQ(store::findFirst("DSGroupApplyMsg", store::same("msgId", "m1"))->text("backgroundImg"),
            "bgg1");
  EXPECT_EQ(store::findFirst("DSGroupApplyMsg", store::same("msgId", "m2"))->text("groupName"),
            "别的");
}

// ---- Members ----

TEST_F(GroupsTest, NameIndexLetters) {
  // Empty, blank and "null" names and names that begin with an emoji go under "未知". Chinese names
  // go by the first letter of their reading, so "张三" gives "Z", and Latin ones by their capital. A
  // later emoji matters after a single Latin letter, as in "a😀", but not in "李四😀", which still
  // gives "L".
  const struct {
    const char* name;
    const char* letter;
  } cases[] = {{"", "未知"},  {"null", "未知"}, {" ", "未知"},  {"😀张三", "未知"},
               {"张三", "Z"}, {"bob", "B"},     {"a😀", "未知"}, {"李四😀", "L"}};
  for (const auto& c : cases) EXPECT_EQ(DataStoreManager::getNameIndex(c.name), c.letter) << c.name;
}

// Builds one member as the server sends it, mixing the values of two records: the user's card,
// shared by all groups, and the membership in one group. The group id is not among them, as
// saveDSGroupUser takes it separately. The type is a number here and is read back as text.
Json member(const std::string& userid, const std::string& nickname, const std::string& nameSort) {
  return {{"userid", userid},      {"nickname", nickname},
          {"nameSort", nameSort},  {"type", 1},
          {"characterId", "ch1"},  {"characterName", "角色"},
          {"gameid", "1"},         {"groupNickName", "群名"},
          {"simpleRealm", "艾欧"}, {"img", "a,b"},
          {"gender", "0"},         {"msg", "签名"},
          {"state", "1"},          {"superstar", "0"},
          {"alias", ""},           {"updateUserLocationDate", "1700"}};
}

TEST_F(GroupsTest, OneCardPerUserOneMembershipPerGroup) {
  DataStoreManager::saveDSGroupUser(member("u1", "老王", "W"), "g1", nullptr);
  SaveReport report;
  // "U1" is the same user as "u1", so the second save changes the existing card and adds a
  // membership for g2. That makes one card and two memberships.
  DataStoreManager::saveDSGroupUser(member("U1", "小王", ""), "g2", report.recorder());
  base::drainAllLoops();
  EXPECT_TRUE(report.saved);
  EXPECT_EQ(all("DSGroupUser").size(), 1u);
  EXPECT_EQ(all("DSGroupUserId").size(), 2u);

  const Json inFirst = DataStoreManager::queryGroupUserList("g1");
  ASSERT_EQ(inFirst.size(), 1u);
  // The nickname was saved along with g2 but shows in g1 too, since each list entry joins the
  // membership with the shared card.
  EXPECT_EQ(inFirst[0]["nickname"], "小王") << "the card is shared";
  EXPECT_EQ(inFirst[0]["nameSort"], "W") << "an empty letter keeps the stored one";
  EXPECT_EQ(inFirst[0]["groupid"], "g1");
  EXPECT_EQ(inFirst[0]["type"], "1");
  EXPECT_EQ(inFirst[0]["msg"], "签名");
  EXPECT_EQ(inFirst[0].size(), 17u);
  EXPECT_FALSE(inFirst[0].contains("gtype"));

  const Json one = DataStoreManager::queryGroupUserInfoByUserId("u1", "G2");
  EXPECT_EQ(one["groupid"], "g2");
  EXPECT_EQ(one["characterName"], "角色");
  // The user has no membership in g3, and the answer is then the card alone with 9 keys instead of
  // null. A caller cannot take a result as proof of membership.
  const Json cardOnly = DataStoreManager::queryGroupUserInfoByUserId("u1", "g3");
  EXPECT_EQ(cardOnly.size(), 9u) << "no membership: the card's keys";
}

TEST_F(GroupsTest, AMembershipWithoutACardIsNoMemberButIsListed) {
  // Written straight into the store, because saveDSGroupUser would create the card as well.
  put("DSGroupUserId", {{"groupid", "g1"}, {"userid", "u5"}, {"type", "2"}});
  // The two queries differ here: asking for one user needs the card and gives null without it,
  // while the list goes by memberships and still has the entry.
  EXPECT_TRUE(DataStoreManager::queryGroupUserInfoByUserId("u5", "g1").is_null());
  const Json list = DataStoreManager::queryGroupUserList("g1");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].size(), 8u) << "the membership's keys only";
  EXPECT_TRUE(DataStoreManager::queryGroupUser(nullptr).is_null());
}

TEST_F(GroupsTest, ANicknameInTheGroupWritesItsLetterOnTheCard) {
  DataStoreManager::saveDSGroupUser(member("u1", "老王", "W"), "g1", nullptr);
  // The letter comes from the nickname in the group and not from the one on the card: "张飞" turns
  // the stored "W" into "Z", although the card still says "老王".
  DataStoreManager::updataUserGroupNickName("g1", "u1", "张飞", nullptr);
  // Neither a card nor a membership exists for u2, so this call creates both. An empty nickname
  // has no letter, and the new card is put under "未知".
  DataStoreManager::updataUserGroupNickName("g2", "u2", "", nullptr);
  base::drainAllLoops();
  const Json one = DataStoreManager::queryGroupUserInfoByUserId("u1", "g1");
  EXPECT_EQ(one["groupNickName"], "张飞");
  EXPECT_EQ(one["nameSort"], "Z");
  EXPECT_EQ(one["nickname"], "老王") << "the rest of the card stays";
  const Json created = DataStoreManager::queryGroupUserInfoByUserId("u2", "g2");
  EXPECT_EQ(created["nameSort"], "未知");
  EXPECT_EQ(created["nickname"], "");
  EXPECT_EQ(created["groupNickName"], "");
}

}  // namespace

}  // namespace groups_test
