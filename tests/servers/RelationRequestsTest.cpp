// The stand-in's relation lists through the program's own request sender: the friends grouped
// under the index keys of their nicknames, answered from the follows the user pages keep.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/RelationRequests.h"

namespace relation_requests_test {

namespace {

using base::Json;

class RelationRequestsTest : public test::StandInTest {
 protected:
  // Takes a session straight from the account book, so the tests can ask as a user without going
  // through a sign-in request.
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }

  // The ids under each key of a "335" answer.
  static std::map<std::string, std::set<std::string>> idsByKey(const Json& entity) {
    std::map<std::string, std::set<std::string>> ids;
    // A key enters the map only with its first record, so a key sent with an empty list looks the
    // same here as a key not sent.
    for (const auto& [key, records] : entity["contacts"].items())
      for (const auto& record : records) ids[key].insert(GameCommon::fieldText(record, "userid"));
    return ids;
  }
};

TEST_F(RelationRequestsTest, ANicknameIsFiledUnderItsFirstLetter) {
  struct Case {
    const char* nickname;
    const char* key;
  };
  // Lower case is raised, an accent dropped and a leading blank skipped. A name that starts with a
  // digit or a sign goes under 未知, as does an empty one, even when letters or characters follow:
  // "8号球员" is not filed under the first character after the 8.
  const std::vector<Case> cases = {
      {"阿杰", "A"}, {"陈默", "C"}, {"Dora", "D"},     {"mika", "M"}, {"Élan", "E"},
      {" 苏苏", "S"}, {"8号球员", "未知"}, {"~星辰~", "未知"}, {"", "未知"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(serving::RelationRequests::nameIndexOf(c.nickname), c.key) << c.nickname;
}

TEST_F(RelationRequestsTest, FriendsComeGroupedByIndexKeyAsTheAskerStands) {
  // Brings in the demo relations; without this restart 10001 has no friends, as the empty-list
  // test below shows.
  restart(true);
  const std::string a = tokenOf("10001");
  const Reply reply = call("335", Json::object(), a);
  ASSERT_TRUE(reply.ok);
  // Left non-const because the lookups below use [], which turns a missing key into an empty set
  // and so into a failed check.
  auto ids = idsByKey(reply.entity);
  // Friends (both follow) only: 10574 only follows 10001, 10577 is only followed by him. 陈默,
  // whom he named 老陈, stands under the letter of that name.
  const std::map<std::string, std::set<std::string>> expected = {
      {"A", {"10570"}}, {"B", {"10003", "10571"}}, {"L", {"10572"}}, {"D", {"10573"}},
      {"M", {"10578"}}, {"Y", {"10002"}},          {"未知", {"10581"}}};
  // Only asks that these friends are present, so further demo friends do not break it. That is why
  // the two who must stay out are looked for under every key afterwards.
  for (const auto& [key, users] : expected) {
    for (const std::string& user : users) EXPECT_TRUE(ids[key].contains(user)) << key << " " << user;
  }
  for (const auto& [key, users] : ids) {
    EXPECT_FALSE(users.contains("10574")) << key;
    EXPECT_FALSE(users.contains("10577")) << key;
  }
  Json chen;
  // Keeps the last record under L, so the checks below count on 10572 being the last one filed
  // there.
  for (const auto& record : reply.entity["contacts"]["L"]) chen = record;
  EXPECT_EQ(chen["nickname"], "陈默");
  EXPECT_EQ(chen["alias"], "老陈") << "the asker's own remark name";
  EXPECT_EQ(chen["shiptype"], "1");
  EXPECT_EQ(chen["gender"], "0");
  EXPECT_EQ(chen["img"], "demo/head-10572.png");
  EXPECT_EQ(chen["gameids"], "1,2");
  for (const char* key : {"titleName", "userid"}) EXPECT_TRUE(chen.contains(key)) << key;

  // The other demo account sees his own friends and none of 10001's remark names.
  const Reply other = call("335", Json::object(), tokenOf("10002"));
  ASSERT_TRUE(other.ok);
  EXPECT_FALSE(idsByKey(other.entity)["C"].contains("10572")) << "10572 is only followed by 10002";
  // The same 10574 who is only a fan of 10001 is a friend here: the grouping depends on who asks.
  EXPECT_EQ(idsByKey(other.entity)["F"], std::set<std::string>{"10574"});
}

TEST_F(RelationRequestsTest, TheListFollowsRelationChanges) {
  restart(true);
  const std::string a = tokenOf("10001");
  // 10001 unfollows Dora: no longer a friend; follows back a fan: a new friend.
  ASSERT_TRUE(call("110", Json{{"frienduserid", "10573"}, {"type", "1"}}, a).ok);
  // Type "2" is sent here for following back; the paging test below sends "1" for the same step
  // and the friend count rises as well.
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10574"}, {"type", "2"}}, a).ok);
  ASSERT_TRUE(call("226", Json{{"userid", "10570"}}, a).ok);
  const auto ids = idsByKey(call("335", Json::object(), a).entity);
  EXPECT_FALSE(ids.contains("D"));
  EXPECT_FALSE(ids.contains("A")) << "black-listing ends the friendship";
  // The map is const, so at() is needed; a missing F would throw and fail the test.
  EXPECT_EQ(ids.at("F"), std::set<std::string>{"10574"});
}

TEST_F(RelationRequestsTest, NoFriendsNoKeysAndNoSessionNoList) {
  const Reply empty = call("335", Json::object(), tokenOf("10001"));
  ASSERT_TRUE(empty.ok);
  // With no friends, contacts is still sent, as an empty object.
  EXPECT_EQ(empty.entity, (Json{{"contacts", Json::object()}}));
  const Reply anonymous = call("335", Json::object());
  EXPECT_FALSE(anonymous.ok);
  EXPECT_EQ(anonymous.errorCode(), "100001");
}

TEST_F(RelationRequestsTest, TheDemoRelationsAreMadeOncePerStateFolder) {
  restart(true);
  const std::string a = tokenOf("10001");
  ASSERT_TRUE(call("110", Json{{"frienduserid", "10573"}, {"type", "1"}}, a).ok);
  restart(true);
  // Asks with a new session after the second start, so the answer comes from what the state folder
  // kept.
  const auto ids = idsByKey(call("335", Json::object(), tokenOf("10001")).entity);
  EXPECT_FALSE(ids.contains("D")) << "a second start keeps what users changed";
  // The demo accounts are still there, so the missing D comes from the unfollow and not from lost
  // demo data.
  EXPECT_TRUE(servers_->accounts().findByUserId("10581").has_value());
}

TEST_F(RelationRequestsTest, FansAndFollowedUsersComeInPagesAndReadingTheFansClearsTheNewOnes) {
  const std::string me = tokenOf("10001");
  // 25 users follow 10001; he follows three of them back.
  std::vector<std::string> users;
  for (int i = 0; i < 25; ++i) {
    // Counting from 1000 keeps the last part at four digits, so the numbers run from 13900001000
    // to 13900001024, all different and equally long.
    const auto account = servers_->accounts().create("1390000" + std::to_string(1000 + i), "+86", "pw",
                                                     Json{{"nickname", "粉" + std::to_string(i)}});
    ASSERT_TRUE(account.has_value());
    users.push_back(account->userId);
    ASSERT_TRUE(call("109", Json{{"frienduserid", "10001"}, {"type", "1"}}, tokenOf(account->userId)).ok);
  }
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(call("109", Json{{"frienduserid", users[i]}, {"type", "1"}}, me).ok);

  // Page numbers start at 0, and the sizes and numbers are sent as texts.
  auto page = [&](const char* shiptype, const char* index) {
    return call("336", Json{{"userid", "10001"}, {"maxSize", "20"}, {"shiptype", shiptype}, {"pageIndex", index}}, me);
  };
  auto counters = [&] { return call("517", Json::object(), me).entity; };
  // Must be read before the first page of fans is asked for, since that request sets the new fans
  // to 0. Following three of them back has not lowered the count.
  EXPECT_EQ(counters()["newFansNum"], "25");
  EXPECT_EQ(counters()["totalFansNum"], "25");
  EXPECT_EQ(counters()["friendNum"], "3");

  struct Case {
    const char* shiptype;
    const char* index;
    const char* total;
    size_t rows;
    const char* firstUser;
  };
  // 25 fans at 20 a page give 20, 5 and then 0 rows, while the total stays 25 even past the end.
  // Shiptype "3" lists the fans and "2" the three he follows.
  const std::vector<Case> cases = {
      {"3", "0", "25", 20, nullptr}, {"3", "1", "25", 5, nullptr}, {"3", "2", "25", 0, nullptr},
      {"2", "0", "3", 3, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shiptype) + " page " + c.index);
    const Reply reply = page(c.shiptype, c.index);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.entity["totalResults"], c.total);
    EXPECT_EQ(reply.entity["users"].size(), c.rows);
  }
  const Reply newest = page("3", "0");
  // The accounts followed in the order they were made, so the last one created is the newest fan.
  EXPECT_EQ(newest.entity["users"][0]["userid"], users.back()) << "the newest fan first";
  for (const char* key : {"userid", "nickname", "alias", "gender", "img", "gameids", "msg", "title", "distance"})
    EXPECT_TRUE(newest.entity["users"][0].contains(key)) << key;
  EXPECT_EQ(counters()["newFansNum"], "0") << "reading the fans cleared the new ones";
  // An unknown shiptype is refused, not answered with an empty list.
  EXPECT_FALSE(page("4", "0").ok);
}

TEST_F(RelationRequestsTest, AVisitIsKeptWhenAPageIsOpenedFromAList) {
  const std::string me = tokenOf("10001");
  const std::string other = tokenOf("10002");
  // Gives the visitor a remark name beforehand, so the visit can be seen to carry the page owner's
  // own name for him.
  ASSERT_TRUE(call("117", Json{{"frienduserid", "10002"}, {"friendalias", "小夜"}}, me).ok);
  ASSERT_TRUE(call("201", Json{{"userid", "10001"}, {"trace", "FansView"}}, other).ok);
  ASSERT_TRUE(call("201", Json{{"userid", "10001"}}, other).ok) << "no trace: no visit";
  ASSERT_TRUE(call("201", Json{{"userid", "10001"}, {"trace", "FriendView"}}, me).ok) << "his own page";
  // Of the three openings only the first counts. This is read before the visitor list, which
  // clears the new ones.
  EXPECT_EQ(call("517", Json::object(), me).entity["newVisitorNum"], "1");
  // Here firstResult counts rows to skip, unlike the pageIndex of the fans: 20 at the end of this
  // test already lies past the single visit.
  const Reply reply = call("721", Json{{"firstResult", 0}, {"maxSize", "20"}}, me);
  ASSERT_TRUE(reply.ok);
  ASSERT_EQ(reply.entity.size(), 1u);
  const Json& visit = reply.entity[0];
  EXPECT_EQ(visit["userId"], "10002");
  EXPECT_EQ(visit["alias"], "小夜");
  // The trace "FansView" comes back as a text ready to show.
  EXPECT_EQ(visit["fromPage"], "来自于粉丝列表");
  for (const char* key : {"nickname", "img", "gender", "createDate", "medals"}) EXPECT_TRUE(visit.contains(key)) << key;
  EXPECT_EQ(call("517", Json::object(), me).entity["newVisitorNum"], "0");
  // Reading the list clears only the new visitors; the total stays.
  EXPECT_EQ(call("517", Json::object(), me).entity["totalVisitorNum"], "1");
  EXPECT_TRUE(call("721", Json{{"firstResult", 20}, {"maxSize", "20"}}, me).entity.empty());
}

TEST_F(RelationRequestsTest, TheBlackListKeepsWhenAndWhomUntilRemoved) {
  const std::string me = tokenOf("10001");
  ASSERT_TRUE(call("226", Json{{"userid", "10002"}}, me).ok);
  const Reply listed = call("228", Json::object(), me);
  ASSERT_TRUE(listed.ok);
  ASSERT_EQ(listed.entity.size(), 1u);
  EXPECT_EQ(listed.entity[0]["blackUserid"], "10002");
  EXPECT_EQ(listed.entity[0]["nickname"], "夜雨");
  // The time depends on the clock, so it is only checked to be there.
  EXPECT_FALSE(GameCommon::fieldText(listed.entity[0], "createDate").empty());
  EXPECT_TRUE(call("228", Json::object(), tokenOf("10002")).entity.empty()) << "each user's own list";
  ASSERT_TRUE(call("227", Json{{"userid", "10002"}}, me).ok);
  EXPECT_TRUE(call("228", Json::object(), me).entity.empty());
  // Removing a user this test never black-listed must fail.
  EXPECT_FALSE(call("227", Json{{"userid", "99999"}}, me).ok);
}

TEST_F(RelationRequestsTest, TheDemoAccountsHaveVisitorsAndABlackList) {
  restart(true);
  const std::string me = tokenOf("10001");
  const Reply visits = call("721", Json{{"firstResult", 0}, {"maxSize", "20"}}, me);
  ASSERT_TRUE(visits.ok);
  EXPECT_GE(visits.entity.size(), 5u);
  const Reply blocked = call("228", Json::object(), me);
  // Stops the test unless there is exactly one entry, so the lookup of the first one below has
  // something to read.
  ASSERT_EQ(blocked.entity.size(), 1u);
  EXPECT_EQ(blocked.entity[0]["blackUserid"], "10580");
  // Compared letter by letter, so this spelling has to match what the server sends.
  EXPECT_EQ(call("201", Json{{"userid", "10580"}}, me).entity["shiptype"], "unkown") << "no relation to a blocked user";
}

}  // namespace

}  // namespace relation_requests_test
