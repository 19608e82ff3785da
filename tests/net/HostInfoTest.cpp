// The profile record's conversions of a user-info dictionary.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/HostInfo.h"

namespace host_info_test {

namespace {

using Json = base::Json;

// Checks how initWithHostInfo turns a user-info dictionary into a HostInfo record. One test covers
// the fields read from the nested "user" dictionary, one the lists and ids of the top level, and
// one input without a usable user. Each record is built afresh from literal input, so no state
// passes between the tests.
TEST(HostInfoTest, UserFieldsActiveLevelsAndHeadImages) {
  struct Case {
    const char* name;
    Json user;
    bool active;
    std::string level;
    std::string experience;
    std::vector<std::string> images;
  };
  // Where the level is absent, the text "null" or a single space, the record holds "1"; an absent
  // experience becomes "0". Among the values tried, just 2 makes the host active, as text or as a
  // number.
  const std::vector<Case> cases = {
      {"active text 2, given level", {{"active", "2"}, {"level", "5"}, {"experience", "30"}},
       true, "5", "30", {}},
      {"active number 2", {{"active", 2}, {"img", "a"}}, true, "1", "0", {"a"}},
      {"active 1, level null text", {{"active", "1"}, {"level", "null"}}, false, "1", "0", {}},
      {"level of one space", {{"active", ""}, {"level", " "}}, false, "1", "0", {}},
      {"empty id between commas", {{"img", "a,,b"}}, false, "1", "0", {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostInfo host = HostInfo::initWithHostInfo(Json{{"user", c.user}});
    EXPECT_EQ(host.active, c.active);
    EXPECT_EQ(host.level, c.level);
    EXPECT_EQ(host.experience, c.experience);
    EXPECT_EQ(host.baseExperience, "0");
    EXPECT_EQ(host.headImgArray, c.images);
    // The dictionary is kept as it came: a level of " " stays " " here although host.level reads
    // "1".
    EXPECT_EQ(host.infoDic, c.user);
  }
}

TEST(HostInfoTest, TopLevelListsAreSortedCutAndGameIdsFromTheUserWin) {
  // The sort keys "3", 1, none and "2" must give z, a, b, c: text and numbers compare by value,
  // and an entry without a key goes first.
  const Json characters = Json::array({{{"id", "c"}, {"sort", "3"}},
                                       {{"id", "a"}, {"sort", 1}},
                                       {{"id", "z"}},
                                       {{"id", "b"}, {"sort", "2"}}});
  const Json groups = Json::array({"g1", "g2", "g3", "g4", "g5"});
  const HostInfo host = HostInfo::initWithHostInfo(
      Json{{"characters", characters},
           {"groupList", groups},
           {"gameids", "1,2"},
           {"shiptype", " 1 "},
           {"fansnum", 12},
           {"latestDynamicMsg", {{"titleObj", {{"gameid", 2}, {"characterid", " 9 "}}}}},
           {"user", {{"gameids", "4"}, {"nickname", " 小明\n"}}}});
  std::vector<std::string> order;
  for (const auto& entry : host.charactersArr) order.push_back(entry["id"]);
  EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "b", "c"}));
  EXPECT_EQ(host.characters, characters) << "the server's order stays";
  EXPECT_EQ(host.groupList, Json::array({"g1", "g2", "g3"}));
  EXPECT_EQ(host.gameids, "4");
  EXPECT_EQ(host.relation, " 1 ") << "the relation is not trimmed";
  EXPECT_EQ(host.fanNum, "12");
  EXPECT_EQ(host.gameid, "2");
  EXPECT_EQ(host.characterid, "9");
  EXPECT_EQ(host.nickName, "小明");

  // An empty gameids of the user does not replace the top-level "1,2", and a list of exactly three
  // groups stays whole.
  const HostInfo kept = HostInfo::initWithHostInfo(
      Json{{"gameids", "1,2"}, {"groupList", Json::array({1, 2, 3})},
           {"characters", Json::array({{{"sort", 5}}})}, {"user", {{"gameids", ""}}}});
  EXPECT_EQ(kept.gameids, "1,2");
  EXPECT_EQ(kept.groupList.size(), 3u);
  EXPECT_EQ(kept.charactersArr, Json::array({{{"sort", 5}}}));
}

TEST(HostInfoTest, NotADictionaryOrNoUserLeavesTheUserFieldsUnset) {
  for (const Json& info : {Json("text"), Json{{"user", "x"}, {"latestDynamicMsg", {{"a", 1}}}}}) {
    SCOPED_TRACE(info.dump());
    const HostInfo host = HostInfo::initWithHostInfo(info);
    // Lists that are not there read as empty text, while infoDic stays null.
    EXPECT_EQ(host.characters, "");
    EXPECT_EQ(host.groupList, "");
    EXPECT_EQ(host.gameids, "");
    EXPECT_TRUE(host.infoDic.is_null());
    EXPECT_EQ(host.level, "") << "no user: no level default either";
    EXPECT_EQ(host.gameid, "");
    EXPECT_EQ(host.userId, "");
  }
}

}  // namespace

}  // namespace host_info_test
