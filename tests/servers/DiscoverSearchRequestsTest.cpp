// The stand-ins' add-friends requests on the demo world: the user search by id, phone number or
// nickname, the address book's users and following recommended users.

#include <algorithm>
#include <string>
#include <vector>

#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"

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

TEST_F(DiscoverSearchRequestsTest, CharactersAreFoundByRealmAndPartOfTheNameWithTheirBinders) {
  const std::string me = token("10002");
  const Json found =
      call("215", Json{{"gameid", "1"}, {"gamerealm", "艾欧尼亚"}, {"gamename", " 晨风 "}}, me).entity;
  std::vector<std::string> names;
  for (const auto& character : found["characters"]) names.push_back(character.value("name", ""));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"晨风剑客", "晨风守望", "晨风牧师"}));
  EXPECT_EQ(found["characterTotalNum"], "3");
  for (const auto& character : found["characters"]) {
    const bool held = character.value("name", "") == "晨风剑客";
    EXPECT_EQ(character["user"].is_object(), held) << character.dump();
    if (held) {
      EXPECT_EQ(character["user"]["userid"], "10001");
    }
  }
  EXPECT_EQ(found["guilds"].size(), 1u) << "the guild whose name holds the text";

  struct Miss {
    Json params;
  };
  for (const Miss& miss : {Miss{Json{{"gameid", "1"}, {"gamerealm", "祖安"}, {"gamename", "晨风"}}},
                           Miss{Json{{"gameid", "2"}, {"gamerealm", "艾欧尼亚"}, {"gamename", "晨风"}}}}) {
    const Reply reply = call("215", miss.params, me);
    ASSERT_TRUE(reply.ok) << miss.params.dump();
    EXPECT_TRUE(reply.entity["characters"].empty()) << miss.params.dump();
  }
  EXPECT_FALSE(call("215", Json{{"gameid", "1"}, {"gamerealm", "艾欧尼亚"}, {"gamename", "  "}}, me).ok);
}

TEST_F(DiscoverSearchRequestsTest, AGuildsMembersComePageByPageAndAnotherAccountsCharacterIsRefusedAtTheLookUp) {
  const std::string me = token("10002");
  auto page = [&](int64_t index, const char* size) {
    return call("219", Json{{"organizationName", "晨风公会"}, {"gameid", "1"}, {"gamerealm", "艾欧尼亚"},
                            {"pageIndex", index}, {"maxSize", size}},
                me)
        .entity;
  };
  const Json all = page(0, "20");
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[0]["id"], "c1001");
  EXPECT_EQ(all[0]["user"]["nickname"], "晨风");
  EXPECT_FALSE(all[6].contains("user") && all[6]["user"].is_object());
  EXPECT_EQ(page(1, "5").size(), 2u);
  EXPECT_TRUE(page(1, "20").empty());
  EXPECT_TRUE(call("219", Json{{"organizationName", "晨风公会"}, {"gameid", "1"}, {"gamerealm", "祖安"},
                               {"pageIndex", 0}, {"maxSize", "20"}},
                   me)
                  .entity.empty());

  struct LookUp {
    const char* name;
    const char* code;
  };
  for (const LookUp c : {LookUp{"晨风剑客", "100014"}, LookUp{"夜雨法师", ""}, LookUp{"晨风牧师", ""}}) {
    SCOPED_TRACE(c.name);
    const Reply reply = call("115", Json{{"gameid", "1"}, {"gamerealm", "艾欧尼亚"}, {"gamename", c.name}}, me);
    EXPECT_EQ(reply.ok, std::string(c.code).empty());
    EXPECT_EQ(reply.errorCode(), c.code);
  }
}

}  // namespace

}  // namespace discover_search_requests_test
