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
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }

  // The ids under each key of a "335" answer.
  static std::map<std::string, std::set<std::string>> idsByKey(const Json& entity) {
    std::map<std::string, std::set<std::string>> ids;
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
  const std::vector<Case> cases = {
      {"阿杰", "A"}, {"陈默", "C"}, {"Dora", "D"},     {"mika", "M"}, {"Élan", "E"},
      {" 苏苏", "S"}, {"8号球员", "未知"}, {"~星辰~", "未知"}, {"", "未知"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(serving::RelationRequests::nameIndexOf(c.nickname), c.key) << c.nickname;
}

TEST_F(RelationRequestsTest, FriendsComeGroupedByIndexKeyAsTheAskerStands) {
  restart(true);
  const std::string a = tokenOf("10001");
  const Reply reply = call("335", Json::object(), a);
  ASSERT_TRUE(reply.ok);
  auto ids = idsByKey(reply.entity);
  // Friends (both follow) only: 10574 only follows 10001, 10577 is only followed by him.
  const std::map<std::string, std::set<std::string>> expected = {
      {"A", {"10570"}}, {"B", {"10003", "10571"}}, {"C", {"10572"}}, {"D", {"10573"}},
      {"M", {"10578"}}, {"Y", {"10002"}},          {"未知", {"10581"}}};
  for (const auto& [key, users] : expected) {
    for (const std::string& user : users) EXPECT_TRUE(ids[key].contains(user)) << key << " " << user;
  }
  for (const auto& [key, users] : ids) {
    EXPECT_FALSE(users.contains("10574")) << key;
    EXPECT_FALSE(users.contains("10577")) << key;
  }
  Json chen;
  for (const auto& record : reply.entity["contacts"]["C"]) chen = record;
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
  EXPECT_EQ(idsByKey(other.entity)["F"], std::set<std::string>{"10574"});
}

TEST_F(RelationRequestsTest, TheListFollowsRelationChanges) {
  restart(true);
  const std::string a = tokenOf("10001");
  // 10001 unfollows Dora: no longer a friend; follows back a fan: a new friend.
  ASSERT_TRUE(call("110", Json{{"frienduserid", "10573"}, {"type", "1"}}, a).ok);
  ASSERT_TRUE(call("109", Json{{"frienduserid", "10574"}, {"type", "2"}}, a).ok);
  ASSERT_TRUE(call("226", Json{{"userid", "10570"}}, a).ok);
  const auto ids = idsByKey(call("335", Json::object(), a).entity);
  EXPECT_FALSE(ids.contains("D"));
  EXPECT_FALSE(ids.contains("A")) << "black-listing ends the friendship";
  EXPECT_EQ(ids.at("F"), std::set<std::string>{"10574"});
}

TEST_F(RelationRequestsTest, NoFriendsNoKeysAndNoSessionNoList) {
  const Reply empty = call("335", Json::object(), tokenOf("10001"));
  ASSERT_TRUE(empty.ok);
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
  const auto ids = idsByKey(call("335", Json::object(), tokenOf("10001")).entity);
  EXPECT_FALSE(ids.contains("D")) << "a second start keeps what users changed";
  EXPECT_TRUE(servers_->accounts().findByUserId("10581").has_value());
}

}  // namespace

}  // namespace relation_requests_test
