// Looking through the stand-ins' groups: hot groups of a game by activity, the kinds of a game,
// same-tier groups, the search by name or number, another user's groups, the activity records
// of the asker's groups, and pages of firstResult and maxSize.

#include <string>
#include <vector>

#include "base/Json.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/GroupBook.h"

namespace group_browse_requests_test {

namespace {

using Json = base::Json;

// Each test starts from a restarted demo world with four more groups of game 1, chosen so that one
// falls in each place the lists must get right: between two demo groups, last, dissolved, and a
// team's.
class GroupBrowseRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The restart comes before the groups are saved, so that they go into the book of the servers
    // the tests then ask.
    restart(/*demoWorld=*/true);
    // Groups of game 1 beside the demo ones ("500" same city 128, "510" same server 12).
    auto& book = servers_->groups();
    // With 60 points this group stands between "500" and "510" in the hot list, so the order can't
    // come from the numbers or from the order of saving. It is also the one same-tier group of
    // game 1 that "387" is expected to give.
    book.save("601", "一号同阶群", "10002", Json{{"gameid", "1"}, {"groupType", "2"}, {"activePoint", "60"}});
    book.setMembers("601", {"10002"});
    // The least active listed group of game 1, so it comes last. Its second member, 10004, gives
    // the member count of 2 and a fifth group in the "671" answer.
    book.save("602", "粉丝之家", "10001", Json{{"gameid", "1"}, {"groupType", "1"}, {"activePoint", "5"}});
    book.setMembers("602", {"10001", "10004"});
    // Dissolved, yet 10001 stays in its member list. It must be missing from the hot list, from
    // the search for a part of its name and from the activity records.
    book.save("603", "解散了", "10001", Json{{"gameid", "1"}, {"groupType", "3"}, {"dissolved", "1"}});
    book.setMembers("603", {"10001"});
    // A group with "team" set and no groupType. It must not show up in the hot list or among the
    // activity records, although 10001 is its member.
    book.save("604", "队伍房间", "10001", Json{{"gameid", "1"}, {"team", "1"}});
    book.setMembers("604", {"10001"});
  }

  // Asks as 10001 and gives the group numbers in the order of the answer. An entity that is no
  // array gives an empty list, and the check of ok is what tells a refusal from an answer without
  // groups. A row without a number gives "", which no expected list holds.
  std::vector<std::string> ids(const std::string& code, const Json& params) {
    const Reply reply = call(code, params, servers_->accounts().issueToken("10001"));
    EXPECT_TRUE(reply.ok) << code;
    std::vector<std::string> out;
    if (!reply.entity.is_array()) return out;
    for (const auto& row : reply.entity) out.push_back(row.value("groupId", ""));
    return out;
  }
};

using Ids = std::vector<std::string>;

// The lists are compared with their order. The asker's own groups count too: 10001 owns "500" and
// "510" and still gets them among the hot ones.
TEST_F(GroupBrowseRequestsTest, EachKindListsTheGroupsOfItsGameBusiestFirst) {
  // The two page cases cut the first case's list "500", "601", "510", "602": firstResult 1 with
  // maxSize 2 gives "601" and "510", and firstResult 4, the length of the list, gives an empty
  // page and no error.
  const struct {
    const char* code;
    Json params;
    Ids expected;
  } cases[] = {
      {"257", {{"gameid", "1"}, {"firstResult", 0}, {"maxSize", "20"}}, {"500", "601", "510", "602"}},
      {"257", {{"gameid", "2"}, {"firstResult", 0}, {"maxSize", "20"}}, {"520", "530", "540", "550", "560"}},
      {"348", {{"gameid", "1"}, {"groupType", "3"}, {"tagId", "艾欧尼亚"}, {"firstResult", 0}, {"maxSize", "20"}}, {"510"}},
      {"348", {{"gameid", "1"}, {"groupType", "3"}, {"tagId", "祖安"}, {"firstResult", 0}, {"maxSize", "20"}}, {}},
      {"348", {{"gameid", "1"}, {"groupType", "0"}, {"childGroupType", "-1"}, {"latitude", 39.9}, {"longitude", 116.4},
               {"firstResult", 0}, {"maxSize", "20"}}, {"500"}},
      {"348", {{"gameid", "1"}, {"groupType", "1"}, {"childGroupType", "-2"}, {"firstResult", 0}, {"maxSize", "20"}}, {"602"}},
      {"348", {{"gameid", "2"}, {"groupType", "4"}, {"tagId", "7"}, {"firstResult", 0}, {"maxSize", "20"}}, {"520"}},
      // Every kind of game 2 has a demo group.
      {"348", {{"gameid", "2"}, {"groupType", "0"}, {"childGroupType", "-1"}, {"latitude", 31.2}, {"longitude", 121.5},
               {"firstResult", 0}, {"maxSize", "20"}}, {"530"}},
      {"348", {{"gameid", "2"}, {"groupType", "3"}, {"tagId", "华东一区"}, {"firstResult", 0}, {"maxSize", "20"}}, {"540"}},
      {"348", {{"gameid", "2"}, {"groupType", "1"}, {"childGroupType", "-2"}, {"firstResult", 0}, {"maxSize", "20"}}, {"550"}},
      {"348", {{"gameid", "2"}, {"groupType", "4"}, {"firstResult", 0}, {"maxSize", "20"}}, {"520"}},
      {"387", {{"gameid", "2"}, {"characterId", "c1003"}, {"firstResult", 0}, {"maxSize", "20"}}, {"560"}},
      {"387", {{"gameid", "1"}, {"characterId", "c1"}, {"firstResult", 0}, {"maxSize", "20"}}, {"601"}},
      {"234", {{"param", "同"}, {"firstResult", 0}, {"maxSize", "20"}}, {"510", "530", "540", "601"}},
      {"234", {{"param", "520"}, {"firstResult", 0}, {"maxSize", "20"}}, {"520"}},
      {"234", {{"param", "解散"}, {"firstResult", 0}, {"maxSize", "20"}}, {}},
      // Pages: skip what the asker holds, give at most maxSize.
      {"257", {{"gameid", "1"}, {"firstResult", 1}, {"maxSize", "2"}}, {"601", "510"}},
      {"257", {{"gameid", "1"}, {"firstResult", 4}, {"maxSize", "20"}}, {}},
  };
  for (const auto& c : cases) {
    // Names the request and its parameters when a case fails, as many cases share a code.
    SCOPED_TRACE(std::string(c.code) + " " + c.params.dump());
    EXPECT_EQ(ids(c.code, c.params), c.expected);
  }
}

TEST_F(GroupBrowseRequestsTest, RowsCarryWhatTheListsShow) {
  const Reply reply = call("257", {{"gameid", "1"}, {"firstResult", 0}, {"maxSize", "20"}},
                           servers_->accounts().issueToken("10001"));
  ASSERT_TRUE(reply.ok);
  // The fourth row is "602" because it has the fewest points of the four, so a change to the
  // points in SetUp moves it.
  const Json& fans = reply.entity[3];
  EXPECT_EQ(fans["groupName"], "粉丝之家");
  // Numbers travel as strings in these rows.
  EXPECT_EQ(fans["currentMemberNum"], "2");
  EXPECT_EQ(fans["activePoint"], "5");
  // SetUp saved no info and no background for this group; the row still carries both fields, as
  // empty strings.
  EXPECT_EQ(fans["info"], "");
  EXPECT_EQ(fans["backgroundImg"], "");
  EXPECT_FALSE(fans.contains("owner"));
}

TEST_F(GroupBrowseRequestsTest, AnotherUsersGroupsAndTheActivityOfMine) {
  // 10004 is in the demo groups "500", "530", "540" and "550" too.
  EXPECT_EQ(ids("671", {{"userid", "10004"}}), (Ids{"500", "530", "540", "550", "602"}));
  // A user number without groups is answered with ok and an empty list, not refused; the helper
  // checks the ok.
  EXPECT_EQ(ids("671", {{"userid", "99999"}}), Ids{});

  // 10001 and 10004 in "602"; only 10001 has signed in.
  const Reply reply = call("347", Json::object(), servers_->accounts().issueToken("10001"));
  ASSERT_TRUE(reply.ok);
  // Stays null if no record of "602" comes, and then the comparison below fails.
  Json fans;
  for (const auto& record : reply.entity)
    if (record["groupId"] == "602") fans = record;
  // The whole record is compared, so a field added to the answer must be added here. The group was
  // saved with no level and no maximum, and its maximum comes back empty.
  EXPECT_EQ(fans, (Json{{"groupId", "602"}, {"groupActivePeopleNum", "1"}, {"groupActivePoints", "5"},
                        {"groupCurrentMemberNum", "2"}, {"groupMaxMemberNum", ""}, {"activeL", "1"}}));
  for (const auto& record : reply.entity) EXPECT_NE(record["groupId"], "603");
  for (const auto& record : reply.entity) EXPECT_NE(record["groupId"], "604");
}

}  // namespace

}  // namespace group_browse_requests_test
