// The stand-ins' add-friends requests on the demo world: the user search by id, phone number or
// nickname, the address book's users and following recommended users.

#include <algorithm>
#include <string>
#include <vector>

#include "servers/StandInFixture.h"

namespace discover_search_requests_test {

namespace {

using base::Json;

class DiscoverSearchRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    restart(true);
  }
  std::string token(const std::string& user) { return servers_->accounts().issueToken(user); }
  static std::vector<std::string> ids(const Json& users) {
    std::vector<std::string> out;
    for (const auto& user : users) out.push_back(user.value("userid", ""));
    return out;
  }
};

TEST_F(DiscoverSearchRequestsTest, UsersAreFoundByIdPhoneOrPartOfTheNicknamePageByPage) {
  const std::string me = token("10001");
  const Json byPhone = call("214", Json{{"argument", " 13800000002 "}, {"pageIndex", "0"}}, me).entity;
  EXPECT_EQ(ids(byPhone["users"]), (std::vector<std::string>{"10002"}));
  EXPECT_EQ(byPhone["userTotalNum"], "1");
  EXPECT_EQ(byPhone["users"][0]["nickname"], "夜雨");
  EXPECT_FALSE(byPhone["users"][0]["gameids"].get<std::string>().empty());

  const Json byId = call("214", Json{{"argument", "10572"}, {"pageIndex", "0"}}, me).entity;
  ASSERT_EQ(ids(byId["users"]), (std::vector<std::string>{"10572"}));
  EXPECT_EQ(byId["users"][0]["alias"], "老陈") << "the asker's remark name";

  const Json byName = call("214", Json{{"argument", "雨"}, {"pageIndex", "0"}}, me).entity;
  const auto named = ids(byName["users"]);
  EXPECT_NE(std::find(named.begin(), named.end(), "10002"), named.end());
  EXPECT_TRUE(call("214", Json{{"argument", "雨"}, {"pageIndex", "1"}}, me).entity["users"].empty());
  for (const char* nothing : {"", "  ", "不存在的人"}) {
    const Json none = call("214", Json{{"argument", nothing}, {"pageIndex", "0"}}, me).entity;
    EXPECT_TRUE(none["users"].empty()) << nothing;
    EXPECT_EQ(none["userTotalNum"], "0");
  }
}

TEST_F(DiscoverSearchRequestsTest, TheAddressBooksUsersAndFollowingRecommendedOnes) {
  const std::string me = token("10001");
  const Json contacts{{"contacts", Json::array({Json{{"name", "夜雨"}, {"mobileid", "13800000002"}},
                                                Json{{"name", "自己"}, {"mobileid", "13800000001"}},
                                                Json{{"name", "陌生"}, {"mobileid", "999"}}})}};
  const Json before = call("162", contacts, me).entity;
  ASSERT_EQ(ids(before), (std::vector<std::string>{"10002"})) << "not the asker, not strangers";
  EXPECT_EQ(before[0]["username"], "13800000002");
  const std::string was = before[0]["friendShipType"];
  EXPECT_FALSE(call("162", Json{{"contacts", "13800000002"}}, me).ok);

  EXPECT_FALSE(call("292", Json{{"params", Json::array()}}, me).ok);
  ASSERT_TRUE(call("292", Json{{"params", Json::array({Json{{"type", "1"}, {"recommendReason", "r"}, {"userid", "10002"}},
                                                      Json{{"type", "1"}, {"recommendReason", "r"}, {"userid", "nobody"}}})}},
                   me)
                  .ok);
  const std::string now = call("162", contacts, me).entity[0]["friendShipType"];
  EXPECT_TRUE(now == "1" || now == "2") << was << " then " << now;
}

}  // namespace

}  // namespace discover_search_requests_test
